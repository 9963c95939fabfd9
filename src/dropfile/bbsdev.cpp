/*
 * Turns a BBSDEV.DRP into a DropFileReading, whether its path comes from the environment variable
 * or it is looked up by name in a directory. Both entries set reading.path to the name messages
 * show and then share ReadFound, which loads the text, parses it and records the outcome. A
 * failure is not raised here: it is left in reading.log.end, with notes beside it, for the caller
 * to act on.
 */
#include "dropfile/bbsdev.h"

#include "dropfile/drop_lines.h"
#include "dropfile/read/bbsdev.h"
#include "platform/os/environment.h"
#include "platform/os/files.h"

namespace fizz {

namespace {

// Says which line the caller is on and why, for the debug log and --check.
std::string LineNote(const BbsDevRecord& r) {
  const std::string head = "Bbsdev.Drp communication type ";
  switch (r.commType) {
    case BbsDevCommType::Local:
      return head + "local: a local visit";
    case BbsDevCommType::Stdio:
      return head + "stdio: the caller on standard input and output";
    case BbsDevCommType::Socket:
      // A missing descriptor shows as -1, so the note can be written without one.
      return head + "socket, descriptor " + std::to_string(r.descriptor.value_or(-1)) +
             ": a clean byte stream, no telnet on it";
    case BbsDevCommType::Serial:
      return head + "serial, descriptor " + std::to_string(r.descriptor.value_or(-1));
  }
  return head;
}

std::string CharsetNote(const BbsDevRecord& r) {
  return std::string("Bbsdev.Drp character set: ") + (r.charset == DropFileCharset::Utf8 ? "utf8" : "cp437");
}

// Reads the file at host_path, found for reading.path, the name messages show.
void ReadFound(DropFileReading& reading, const std::string& host_path, std::int64_t now_utc_ms) {
  std::string text;
  // A file that was found but cannot be read ends with the run-time error of its code, not with
  // the not-found reason.
  if (const int error = files::ReadWholeFile(host_path, text); error != 0) {
    reading.log.end = RunTimeErrorHere(error);
    return;
  }
  BbsDevReading read = ReadBbsDevText(text, now_utc_ms);
  if (read.refusal) {
    reading.refusal = files::FullPath(reading.path) + ", line " + std::to_string(read.refusal->line) + ": " +
                      read.refusal->what;
    reading.log.notes.push_back("Bbsdev.Drp refused: " + *reading.refusal);
    reading.log.end = ExitRequest{exit_reason::kDoorSysNotFound};
    return;
  }
  // The record is moved in first, because both notes below read it through reading.record.
  reading.record = std::move(read.record);
  reading.log.notes.push_back(LineNote(*reading.record->bbsdev));
  reading.log.notes.push_back(CharsetNote(*reading.record->bbsdev));
  reading.log.notes.push_back("Successfully read Bbsdev.Drp");
}

}  // namespace

std::optional<std::string> BbsDevPathSetting(const Environment& environment) {
  std::optional<std::string> path = environment.Get(std::string(kBbsDevVariable));
  // A variable set to nothing counts as unset, so the configuration's type still decides.
  if (!path || path->empty()) return std::nullopt;
  return path;
}

DropFileReading ReadBbsDev(std::string_view path, std::int64_t now_utc_ms) {
  DropFileReading reading;
  reading.log.notes.push_back("Looking for " + std::string(path) + " (" + std::string(kBbsDevVariable) + ")");
  const files::Found found = files::Find(path);
  if (!found.exists) {
    reading.log.notes.push_back("Could not find " + std::string(path));
    reading.log.end = ExitRequest{exit_reason::kDoorSysNotFound};
    return reading;
  }
  // Messages keep the path as given, while the file opened is the one Find came upon.
  reading.path = path;
  ReadFound(reading, found.path, now_utc_ms);
  return reading;
}

DropFileReading ReadBbsDevIn(std::string_view dir, std::int64_t now_utc_ms) {
  DropFileReading reading;
  const std::optional<DropFileName> file = FindDoorSysFile(dir, "bbsdev.drp", reading.log);
  if (!file) return reading;
  reading.path = file->name;
  ReadFound(reading, file->path, now_utc_ms);
  return reading;
}

}  // namespace fizz
