/*
 * Reads a foreign drop file into work values and writes such values out as a DOOR.SYS. A failure
 * found on the way is left as the end in a ReadingLog, after the notes that led to it, for the
 * caller to raise.
 */
#include "dropfile/translations.h"

#include "dropfile/drop_lines.h"
#include "platform/os/files.h"

namespace fizz {

TranslationValues ReadTranslation(DropFileType type, std::string_view path, ReadingLog& log) {
  const std::string name(path);
  log.notes.push_back("Looking for " + name);
  const files::Found found = files::Find(name);
  // The work values come back empty on failure, so the caller must look at log.end before using
  // them.
  if (!found.exists) {
    log.notes.push_back("Could not find " + name);
    RunTimeError error = RunTimeErrorHere(files::kFileNotFound);
    error.detail = NotFoundDetail(name);
    log.end = error;
    return {};
  }
  const std::optional<DropFileName> file = FoundDropFile(name, found, exit_reason::kDoorSysNotFound, log);
  if (!file) return {};
  const std::optional<DropLines> source =
      ReadTrimmedDropLines(*file, TranslationSourceLines(type), exit_reason::kDoorSysNotFound, log);
  if (!source) return {};
  log.notes.push_back("Translating " + std::string(TranslationSourceName(type)) + " into a Door.Sys");
  return TranslationRecord(type, *source);
}

std::string TranslatedDoorSysPath(std::string_view dir) { return InDirectory(dir, "door.sys"); }

ReadingLog WriteDoorSys(const DropFileSetup& setup) {
  std::string text;
  // Every line gets its CR LF, the last one too.
  for (const std::string& line : DoorSysLines(setup.work, setup.configName)) text += line + "\r\n";
  const std::string path = TranslatedDoorSysPath(setup.dropFileDir);
  ReadingLog log;
  // ReplaceFile returns 0 for success; any other value becomes the run-time error's number.
  if (const int error = files::ReplaceFile(path, text); error != 0) {
    log.end = RunTimeErrorHere(error);
  } else {
    log.notes.push_back("Wrote " + path);
  }
  return log;
}

}  // namespace fizz
