#include "dropfile/dorinfo.h"

#include <string>

#include "dropfile/drop_lines.h"
#include "dropfile/read/dorinfo.h"
#include "platform/os/files.h"

namespace fizz {

namespace {

// The file to read: the one the configuration names when it is there (one per
// node on a multi-node BBS), else DORINFO1.DEF. Empty when neither is.
std::string FindDorinfo(const std::string& prefix, std::string_view type_name, ReadingLog& log) {
  const std::string told = prefix + DorinfoFileName(type_name);
  const std::string fallback = prefix + std::string(kDorinfoFallback);
  log.notes.push_back("Searching For " + told);
  if (told == fallback || files::SearchExists(told)) {
    return FoundDropFile(told, exit_reason::kDorinfoNotFound, log) ? told : "";
  }
  log.notes.push_back("Could not find " + told);
  log.notes.push_back("Searching For " + fallback);
  if (FoundDropFile(fallback, exit_reason::kDorinfoNotFound, log)) return fallback;
  auto* end = std::get_if<ExitRequest>(&*log.end);
  if (end != nullptr && !files::SearchExists(fallback)) end->detail = NotFoundDetail(told + ", nor " + fallback);
  return "";
}

}  // namespace

DropFileReading ReadDorinfo(std::string_view dir, std::string_view type_name) {
  DropFileReading reading;
  reading.ra10Mode = true;
  std::string prefix;
  if (!dir.empty()) {
    const DirCheck check = CheckDirectory(dir);
    reading.log.end = EndOf(check);
    if (reading.log.end) return reading;
    prefix = check.dir;
  }
  reading.path = FindDorinfo(prefix, type_name, reading.log);
  if (reading.log.end) return reading;
  reading.log.notes.push_back("Reading Dorinfo");
  const std::optional<DropLines> lines =
      ReadTrimmedDropLines(reading.path, kDorinfoLines, exit_reason::kDorinfoNotFound, reading.log);
  if (!lines) return reading;
  reading.record = DorinfoRecord(*lines);
  EndOnAbsentPort(4, *lines, reading);
  return reading;
}

}  // namespace fizz
