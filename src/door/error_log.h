#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "door/program_end.h"

namespace fizz {

class Door;

// The log every end other than a normal one appends its record to.
constexpr std::string_view kErrorLogName = "PROG_ERR.LOG";

// The class prefix of a run-time error number followed by its text (or its
// decimal number when it has none), e.g. "I/O ERROR      :Bad numeric format".
std::string ErrorText(std::int16_t number);

// Four upper-case hexadecimal digits, most significant first.
std::string HexWord(std::uint16_t value);

// The records of "PROG_ERR.LOG", each line ended by CR LF. A termination
// names its exit reason as the program built on the kit names it. A detail
// (the file, line and value at fault) is the record's last line when given.
std::string TerminationRecord(std::string_view date, std::string_view time, std::string_view node,
                              std::string_view reason_name, std::string_view detail = "");
std::string RunTimeErrorRecord(std::string_view date, std::string_view time, std::string_view node,
                               std::int16_t number, FaultAddress address, std::string_view detail = "");
// Something the visit got past that the sysop should know of: a title line
// in place of "Program Termination", then the note itself.
std::string NoticeRecord(std::string_view date, std::string_view time, std::string_view node,
                         std::string_view title, std::string_view note);

// Write the record to DOS standard output, then append it to "PROG_ERR.LOG",
// each copy stamped with the date and time read as it is written. The file
// copy goes out in one append, so nodes sharing the log never mix their lines
// inside a record. A record the file will not take is written to standard
// error instead, and the visit's end stays its own.
// The end's detail (door.ExitDetail) goes into the record.
void LogTermination(Door& door, std::string_view reason_name);
void LogRunTimeError(Door& door, std::int16_t number, FaultAddress address);
// Appended to "PROG_ERR.LOG" only: the visit goes on, so the sysop's screen is
// left to it.
void LogNotice(Door& door, std::string_view title, std::string_view note);

}  // namespace fizz
