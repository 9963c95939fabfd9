#include "dropfile/drop_lines.h"

#include <cstdint>

#include "door/debug_log.h"
#include "door/door.h"
#include "door/program_end.h"
#include "dropfile/numeric_line.h"
#include "platform/os/files.h"

namespace fizz {

DropLines ReadDropLines(std::string_view name, std::size_t wanted) {
  files::TextReader reader;
  if (const int error = reader.Open(name, files::LineEnds::Any); error != 0) {
    RaiseRunTimeError(static_cast<std::int16_t>(error));
  }
  DropLines lines;
  lines.line.resize(wanted + 1);
  for (std::size_t n = 1; n <= wanted && !reader.AtEnd(); ++n) {
    lines.line[n] = reader.ReadLine();
    lines.present = n;
  }
  if (reader.Error() != 0) RaiseRunTimeError(static_cast<std::int16_t>(reader.Error()));
  reader.Close();
  return lines;
}

DropLines ReadTrimmedDropLines(std::string_view name, std::size_t wanted) {
  DropLines lines = ReadDropLines(name, wanted);
  for (std::string& line : lines.line) line = TrimBlanks(line);
  return lines;
}

std::string InDirectory(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  const char last = dir.back();
  if (last == '\\' || last == '/') return std::string(dir) + std::string(name);
  return std::string(dir) + PathSeparatorOf(dir) + std::string(name);
}

std::string BaudFrom(std::string_view speed_line) {
  return CutText(std::string(speed_line) + " BAUD,N,8,1", kDropTextLength);
}

std::string FindDoorSysFile(Door& door, std::string_view dir, std::string_view file_name) {
  std::string name(file_name);
  if (!dir.empty()) {
    name = door.CheckDir(dir) + name;
    DebugLog(door, "Looking for " + name);
  }
  if (!door.FileExists(name)) {
    DebugLog(door, "Could not find " + name);
    EndProgram(exit_reason::kDoorSysNotFound);
  }
  door.state.DropFilePath = name;
  return name;
}

}  // namespace fizz
