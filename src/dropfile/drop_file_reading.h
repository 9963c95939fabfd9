#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dropfile/read/drop_file_record.h"
#include "dropfile/read/drop_text.h"
#include "dropfile/reading.h"

namespace fizz {

class Environment;

// What finding and reading a drop file came to: the record, or the end it
// stopped at, and the debug log's lines on the way. Nothing has reached the
// door yet.
struct DropFileReading {
  ReadingLog log;
  bool ra10Mode = false;  // a DORINFO file was asked for: the multi-node functions are on
  std::string path;       // the file found, empty when none was
  std::optional<DropFileRecord> record;
  // A file refused rather than guessed around: its full path, the line and
  // what was wrong, for PROG_ERR.LOG and --check.
  std::optional<std::string> refusal;
};

// The drop file: the one BBSDEV_DRP names whatever the configuration says;
// else in dir (empty: the current directory) DOOR32.SYS or BBSDEV.DRP when
// type_name names it, else DOOR.SYS in DoorSysMode, else the DORINFO file
// type_name names. The environment tells whether FOSSIL_COM1 names the line
// a DOOR32.SYS without one leaves; a logoff time is counted from now_utc_ms.
DropFileReading ReadDropFile(std::string_view dir, std::string_view type_name, bool door_sys_mode,
                             const Environment& environment, std::int64_t now_utc_ms,
                             bool environment_drop_file = true);

// DOOR.SYS or DOOR32.SYS (file_name) in dir found and read into the
// reading's path and log: its first lines, without their blanks when
// trimmed; nothing when reading stopped short.
std::optional<DropLines> ReadDoorSysFile(std::string_view dir, std::string_view file_name, std::size_t wanted,
                                         bool trimmed, DropFileReading& reading);

// The debug log's line on the layout of a DOOR.SYS record.
std::string DoorSysLayoutNote(const DropFileRecord& record);

// A record's port the door has no line for (COM5 and up, on the given line)
// is the end with reason 11, its detail naming the file, the line and the
// port.
void EndOnAbsentPort(std::size_t line_number, const DropLines& lines, DropFileReading& reading);

// DOOR.SYS lines read into the reading's record, as the reader reads the file
// at the reading's path.
void ReadDoorSysLines(const DropLines& lines, DropFileReading& reading);

// DOOR.SYS in dir. Ends with reason 9 when it is missing.
DropFileReading ReadDoorSys(std::string_view dir);

}  // namespace fizz
