#include "dropfile/drop_lines.h"

#include "door/door.h"
#include "dropfile/read/numeric_line.h"
#include "platform/os/files.h"

namespace fizz {

std::optional<DropLines> ReadDropLines(std::string_view name, std::size_t wanted, ReadingLog& log) {
  files::TextReader reader;
  if (const int error = reader.Open(name, files::LineEnds::Any); error != 0) {
    log.end = RunTimeErrorHere(error);
    return std::nullopt;
  }
  DropLines lines;
  lines.line.resize(wanted + 1);
  for (std::size_t n = 1; n <= wanted && !reader.AtEnd(); ++n) {
    lines.line[n] = reader.ReadLine();
    lines.present = n;
  }
  if (reader.Error() != 0) {
    log.end = RunTimeErrorHere(reader.Error());
    return std::nullopt;
  }
  reader.Close();
  return lines;
}

std::optional<DropLines> ReadTrimmedDropLines(std::string_view name, std::size_t wanted, ReadingLog& log) {
  std::optional<DropLines> lines = ReadDropLines(name, wanted, log);
  if (lines) {
    for (std::string& line : lines->line) line = TrimBlanks(line);
  }
  return lines;
}

std::string InDirectory(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  const char last = dir.back();
  if (last == '\\' || last == '/') return std::string(dir) + std::string(name);
  return std::string(dir) + PathSeparatorOf(dir) + std::string(name);
}

std::string FindDoorSysFile(std::string_view dir, std::string_view file_name, ReadingLog& log) {
  std::string name(file_name);
  if (!dir.empty()) {
    const DirCheck check = CheckDirectory(dir);
    log.end = EndOf(check);
    if (log.end) return "";
    name = check.dir + name;
    log.notes.push_back("Looking for " + name);
  }
  if (!files::SearchExists(name)) {
    log.notes.push_back("Could not find " + name);
    log.end = ExitRequest{exit_reason::kDoorSysNotFound};
    return "";
  }
  return name;
}

}  // namespace fizz
