/*
 * Turns a drop file's name into its text lines in two steps: a lookup that yields the name with
 * its host path, then a read that opens that path. Each step returns nothing when it fails and
 * leaves the reason as the log's end, so a caller tests the result and passes the log on.
 */
#include "dropfile/drop_lines.h"

#include <algorithm>

#include "door/door.h"
#include "dropfile/read/numeric_line.h"
#include "platform/os/files.h"

namespace fizz {

namespace {

// The default argument is evaluated at the call, so the error carries the place in ReadDropLines
// that failed and not this helper's.
RunTimeError DropFileError(int error, std::string_view name,
                           std::source_location where = std::source_location::current()) {
  RunTimeError run_time_error = RunTimeErrorHere(error, where);
  run_time_error.detail = "Drop file: " + std::string(name);
  return run_time_error;
}

// Looks at the slots that were asked for and no further: a file whose first text comes after the
// wanted lines counts as blank.
bool Blank(const DropLines& lines) {
  return std::all_of(lines.line.begin(), lines.line.end(),
                     [](const std::string& line) { return TrimBlanks(line).empty(); });
}

}  // namespace

std::string NotFoundDetail(std::string_view path) { return "File not found: " + std::string(path); }

std::optional<DropFileName> FoundDropFile(const std::string& name, std::int16_t missing_reason, ReadingLog& log) {
  return FoundDropFile(name, files::Find(name), missing_reason, log);
}

std::optional<DropFileName> FoundDropFile(const std::string& name, const files::Found& found,
                                          std::int16_t missing_reason, ReadingLog& log) {
  if (!found.exists) {
    log.notes.push_back("Could not find " + name);
    log.end = ExitRequest{missing_reason, NotFoundDetail(name)};
    return std::nullopt;
  }
  if (found.directory) {
    log.notes.push_back(name + " is a directory");
    log.end = ExitRequest{missing_reason, name + " is a directory, not a drop file"};
    return std::nullopt;
  }
  return DropFileName{name, found.path};
}

std::optional<DropLines> ReadDropLines(const DropFileName& file, std::size_t wanted, std::int16_t empty_reason,
                                       ReadingLog& log) {
  const std::string& name = file.name;
  files::TextReader reader;
  if (const int error = reader.Open(file.path, files::LineEnds::Any); error != 0) {
    log.end = DropFileError(error, name);
    return std::nullopt;
  }
  DropLines lines;
  // Slot 0 stays empty so that line n of the file is line[n]. A three-line file with wanted 5
  // gives six slots, present 3, and empty strings in slots 4 and 5.
  lines.line.resize(wanted + 1);
  for (std::size_t n = 1; n <= wanted && !reader.AtEnd(); ++n) {
    lines.line[n] = reader.ReadLine();
    lines.present = n;
  }
  // A read that failed part way gives no lines at all, so a cut-off record is not taken for a
  // short one.
  if (reader.Error() != 0) {
    log.end = DropFileError(reader.Error(), name);
    return std::nullopt;
  }
  reader.Close();
  // An empty file is a BBS that wrote nothing, not a caller with no name and
  // no time.
  if (Blank(lines)) {
    log.notes.push_back(name + " is empty");
    log.end = ExitRequest{empty_reason, name + " is empty: the BBS wrote nothing into it"};
    return std::nullopt;
  }
  return lines;
}

std::optional<DropLines> ReadTrimmedDropLines(const DropFileName& file, std::size_t wanted,
                                              std::int16_t empty_reason, ReadingLog& log) {
  std::optional<DropLines> lines = ReadDropLines(file, wanted, empty_reason, log);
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

std::optional<DropFileName> FindDoorSysFile(std::string_view dir, std::string_view file_name, ReadingLog& log) {
  std::string name(file_name);
  if (!dir.empty()) {
    const DirCheck check = CheckDirectory(dir);
    log.end = EndOf(check);
    if (log.end) return std::nullopt;
    // Nothing is put between the two parts, so check.dir has to end in a separator.
    name = check.dir + name;
    log.notes.push_back("Looking for " + name);
  }
  return FoundDropFile(name, exit_reason::kDoorSysNotFound, log);
}

}  // namespace fizz
