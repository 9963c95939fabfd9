#pragma once

#include <string_view>

#include "dropfile/drop_file_reading.h"
#include "dropfile/multi_node.h"
#include "dropfile/reading.h"

namespace fizz {

class Door;
struct DoorState;

// The door state a drop file's reading gives, the caller's texts as read
// (KeepCallerRecordPrintable cleans them): the caller record, the port and
// the line, the file's path, and Ra10Mode after a DORINFO file. Only the
// state: nothing is logged, shown or ended.
void SetDropFileState(DoorState& state, const DropFileReading& reading);

// The door state the multi-node step's reading gives.
void SetMessageFileState(DoorState& state, const MessageFileReading& reading);

// Writes a reading's notes to the debug log, then ends the visit where the
// reading stopped, if it did.
void ApplyReadingLog(Door& door, const ReadingLog& log);

// The debug log's last line of a GetDorinfo that went through.
constexpr std::string_view kGetDorinfoDone = "GetDorinfo completed successfully!";

// Fills the caller part of the door state from the drop file in dir (empty:
// the current directory): DOOR32.SYS when type_name names it, else DOOR.SYS
// in DoorSysMode, else the DORINFO file type_name names. Then draws the status
// line, runs the multi-node step and composes the default status pages.
// Ends the visit with reason 9 when DOOR.SYS or DOOR32.SYS is missing, 4 when
// the DORINFO file is, 6 when dir cannot be entered.
// environment_drop_file false: a --drop-file was given, so BBSDEV_DRP names
// nothing.
void GetDorinfo(Door& door, std::string_view node, std::string_view dir, std::string_view type_name,
                bool environment_drop_file = true);

}  // namespace fizz
