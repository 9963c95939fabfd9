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
  reading.path = FindDoorSysFile(dir, file_name, reading.log);
  if (reading.log.end) return std::nullopt;
  return trimmed ? ReadTrimmedDropLines(reading.path, wanted, reading.log)
                 : ReadDropLines(reading.path, wanted, reading.log);
}

DropFileReading ReadDoorSys(std::string_view dir) {
  DropFileReading reading;
  const std::optional<DropLines> lines = ReadDoorSysFile(dir, "door.sys", kDoorSysLines, false, reading);
  if (!lines) return reading;
  reading.record = DoorSysRecord(*lines);
  reading.log.notes.push_back(DoorSysLayoutNote(*reading.record));
  reading.log.notes.push_back("Succesfully read Door.Sys");
  return reading;
}

DropFileReading ReadDropFile(std::string_view dir, std::string_view type_name, bool door_sys_mode,
                             const Environment& environment, std::int64_t now_utc_ms) {
  if (const std::optional<std::string> path = BbsDevPathSetting(environment)) return ReadBbsDev(*path, now_utc_ms);
  if (type_name == "BBSDEV.DRP") return ReadBbsDevIn(dir, now_utc_ms);
  if (type_name == "DOOR32.SYS") return ReadDoor32Sys(dir, environment);
  if (door_sys_mode) return ReadDoorSys(dir);
  return ReadDorinfo(dir, type_name);
}

}  // namespace fizz
