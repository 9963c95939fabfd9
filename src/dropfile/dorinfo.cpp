/*
 * Finds and reads a DORINFO file, trying the name that follows from the configured type before the
 * fallback name. ReadDorinfo checks the directory, lets FindDorinfo choose the file, then turns
 * its trimmed lines into the record; a step that yields nothing returns early.
 */
#include "dropfile/dorinfo.h"

#include <string>

#include "dropfile/drop_lines.h"
#include "dropfile/read/dorinfo.h"
#include "platform/os/files.h"

namespace fizz {

namespace {

// The file to read: the one the configuration names when it is there (one per
// node on a multi-node BBS), else DORINFO1.DEF. Nothing when neither is.
std::optional<DropFileName> FindDorinfo(const std::string& prefix, std::string_view type_name, ReadingLog& log) {
  const std::string told = prefix + DorinfoFileName(type_name);
  const std::string fallback = prefix + std::string(kDorinfoFallback);
  log.notes.push_back("Searching For " + told);
  const files::Found found_told = files::Find(told);
  // With both names equal a second search would only repeat the first, so FoundDropFile gives the
  // verdict at once.
  if (told == fallback || found_told.exists) return FoundDropFile(told, found_told, exit_reason::kDorinfoNotFound, log);
  log.notes.push_back("Could not find " + told);
  log.notes.push_back("Searching For " + fallback);
  const files::Found found_fallback = files::Find(fallback);
  std::optional<DropFileName> file = FoundDropFile(fallback, found_fallback, exit_reason::kDorinfoNotFound, log);
  if (file) return file;
  // log.end is dereferenced, so FoundDropFile must have set it when it returned nothing. An end
  // that is no ExitRequest keeps its own wording.
  auto* end = std::get_if<ExitRequest>(&*log.end);
  if (end != nullptr && !found_fallback.exists) end->detail = NotFoundDetail(told + ", nor " + fallback);
  return std::nullopt;
}

}  // namespace

DropFileReading ReadDorinfo(std::string_view dir, std::string_view type_name) {
  DropFileReading reading;
  reading.ra10Mode = true;
  std::string prefix;
  // An empty dir skips the check and leaves the names relative to the current directory.
  if (!dir.empty()) {
    const DirCheck check = CheckDirectory(dir);
    reading.log.end = EndOf(check);
    if (reading.log.end) return reading;
    prefix = check.dir;
  }
  const std::optional<DropFileName> file = FindDorinfo(prefix, type_name, reading.log);
  if (!file) return reading;
  reading.path = file->name;
  reading.log.notes.push_back("Reading Dorinfo");
  const std::optional<DropLines> lines =
      ReadTrimmedDropLines(*file, kDorinfoLines, exit_reason::kDorinfoNotFound, reading.log);
  if (!lines) return reading;
  reading.record = DorinfoRecord(*lines);
  EndOnAbsentPort(4, *lines, reading);
  return reading;
}

}  // namespace fizz
