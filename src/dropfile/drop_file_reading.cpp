/*
 * Picks the reader for the visit's drop file and holds steps the readers share. ReadDropFile
 * chooses among BBSDEV.DRP, DOOR32.SYS, DOOR.SYS and DORINFO; the DOOR.SYS path then finds the
 * file, reads its lines, builds the record and checks its port. Results and failures travel
 * together in one DropFileReading, where a set log.end marks a reading that ended.
 */
#include "dropfile/drop_file_reading.h"

#include "dropfile/bbsdev.h"
#include "dropfile/door32.h"
#include "dropfile/dorinfo.h"
#include "dropfile/drop_lines.h"
#include "dropfile/read/door_sys.h"

namespace fizz {

std::string DoorSysLayoutNote(const DropFileRecord& record) {
  return record.format == DropFileFormat::DoorSysGapPcBoard ? "Door.Sys is a GAP/PCBoard Style"
                                                            : "Door.Sys is RemoteAccess Style";
}

std::optional<DropLines> ReadDoorSysFile(std::string_view dir, std::string_view file_name, std::size_t wanted,
                                         bool trimmed, DropFileReading& reading) {
  const std::optional<DropFileName> file = FindDoorSysFile(dir, file_name, reading.log);
  if (!file) return std::nullopt;
  // Stored before the lines are read, since later messages quote the path.
  reading.path = file->name;
  const std::int16_t empty = exit_reason::kDoorSysNotFound;
  return trimmed ? ReadTrimmedDropLines(*file, wanted, empty, reading.log)
                 : ReadDropLines(*file, wanted, empty, reading.log);
}

void EndOnAbsentPort(std::size_t line_number, const DropLines& lines, DropFileReading& reading) {
  // The record must be set by now. For absent port 7 the end's detail says the line puts the
  // caller on COM7.
  const std::optional<int> port = reading.record->port.absentPort;
  if (!port) return;
  reading.log.notes.push_back("COM" + std::to_string(*port) + " is a port the door has no line for");
  reading.log.end = ExitRequest{
      exit_reason::kNoCallerLine,
      "Line " + std::to_string(line_number) + " of " + reading.path + ": \"" + lines.line[line_number] +
          "\" puts the caller on COM" + std::to_string(*port) +
          ", a port the door has no line for; give the BBS's node a port from COM1 to COM4"};
}

void ReadDoorSysLines(const DropLines& lines, DropFileReading& reading) {
  reading.record = DoorSysRecord(lines);
  reading.log.notes.push_back(DoorSysLayoutNote(*reading.record));
  EndOnAbsentPort(1, lines, reading);
  // An absent port leaves the record in place but holds back the success note.
  if (!reading.log.end) reading.log.notes.push_back("Succesfully read Door.Sys");
}

DropFileReading ReadDoorSys(std::string_view dir) {
  DropFileReading reading;
  const std::optional<DropLines> lines = ReadDoorSysFile(dir, "door.sys", kDoorSysLines, false, reading);
  if (lines) ReadDoorSysLines(*lines, reading);
  return reading;
}

DropFileReading ReadDropFile(std::string_view dir, std::string_view type_name, bool door_sys_mode,
                             const Environment& environment, std::int64_t now_utc_ms, bool environment_drop_file) {
  // Both must hold: with the flag set but the variable empty, the configured type decides.
  if (const std::optional<std::string> path = BbsDevPathSetting(environment); path && environment_drop_file) {
    return ReadBbsDev(*path, now_utc_ms);
  }
  // The names must come in upper case, and are tested before door_sys_mode, which SetSetupState
  // does not reserve for DOOR.SYS.
  if (type_name == "BBSDEV.DRP") return ReadBbsDevIn(dir, now_utc_ms);
  if (type_name == "DOOR32.SYS") return ReadDoor32Sys(dir, environment);
  if (door_sys_mode) return ReadDoorSys(dir);
  return ReadDorinfo(dir, type_name);
}

}  // namespace fizz
