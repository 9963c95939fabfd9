/*
 * Turns the end of a visit, or a notice during it, into a block of text lines and puts it on
 * record. The three Log functions wrap a pure record builder in a callback that takes only date
 * and time; the node number and the end's detail come from the door when the callback runs. Ends
 * pass through WriteRecord, to standard output and then to the log, while notices go straight to
 * AppendRecord. Error numbers become text in ErrorText, which also words a failure of the log
 * itself.
 */
#include "door/error_log.h"

#include <array>
#include <functional>

#include "door/door.h"
#include "platform/os/files.h"

namespace fizz {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// The table's declared size must match its rows: a spare entry would hold number 0 and no text,
// and ErrorText(0) would stop there instead of showing the 0.
struct ErrorTextRow {
  std::int16_t number = 0;
  std::string_view text;
};

// The run time's texts for the errors it knows: DOS function errors, the file
// layer's own, critical (disk and device) errors, and arithmetic and memory faults.
constexpr std::array<ErrorTextRow, 37> kErrorTexts = {{
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Bad file handle"},
    {12, "Bad file access code"},
    {15, "Bad drive number"},
    {16, "Can't remove current dir"},
    {17, "Can't rename across drives"},
    {100, "Disk read error, read past eof on Typed File"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Bad numeric format"},
    {150, "Disk is write-protected"},
    {151, "Unknown diskette unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown diskette type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {200, "Division by zero"},
    {201, "Range check"},
    {202, "Stack overflow"},
    {203, "Heap overflow (Not enough memory to run)"},
    {204, "Bad pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Bad floating point operation"},
}};

// The ranges also class numbers the table lacks. Zero, negative numbers and those from 250 up fall
// through to the last prefix.
std::string_view ClassPrefix(std::int16_t number) {
  if (number >= 1 && number <= 99) return "DOS ERROR      :";
  if (number >= 100 && number <= 149) return "I/O ERROR      :";
  if (number >= 150 && number <= 199) return "CRITICAL ERROR :";
  if (number >= 200 && number <= 249) return "FATAL ERROR    :";
  return "UNKNOWN ERROR  :";
}

std::string Line(std::string_view text) { return std::string(text) + std::string(kCrLf); }

std::string DateLine(std::string_view date, std::string_view time) {
  return Line("Date : " + std::string(date) + " At " + std::string(time));
}

std::string NodeLine(std::string_view node) { return Line("Node : " + std::string(node)); }

// An empty detail adds nothing, not even a CR LF, so the record does not end in a blank line.
std::string DetailLine(std::string_view detail) { return detail.empty() ? "" : Line(detail); }

using RecordAt = std::function<std::string(std::string_view date, std::string_view time)>;

// A record the log will not take (another user's file, a link planted in
// its place, a full disk) goes to standard error instead, and the visit ends
// with its own code rather than a run-time error of the log's.
void AppendRecord(Door& door, const RecordAt& record) {
  // The text is built once here, so the fallback to standard error carries the same stamp as the
  // failed append.
  const std::string text = record(door.DateStr(), door.TimeStr());
  const int error = files::AppendToFile(kErrorLogName, text);
  if (error == 0) return;
  files::WriteStandardError(std::string(kErrorLogName) + " could not be written (" +
                            ErrorText(static_cast<std::int16_t>(error)) + "); its record:\r\n" + text);
}

// Takes a builder rather than finished text because the clock is read again for the log copy; the
// two stamps can differ by a second.
void WriteRecord(Door& door, const RecordAt& record) {
  door.DosWrite(record(door.DateStr(), door.TimeStr()));
  AppendRecord(door, record);
}

}  // namespace

std::string ErrorText(std::int16_t number) {
  std::string text(ClassPrefix(number));
  for (const ErrorTextRow& row : kErrorTexts) {
    // The first match ends the search. 103 gives "I/O ERROR      :File not open"; 210 has no row
    // and gives "FATAL ERROR    :210".
    if (row.number == number) return text + std::string(row.text);
  }
  return text + std::to_string(number);
}

std::string HexWord(std::uint16_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string hex(4, '0');
  // Fills from the right, taking the lowest four bits each time: 0x1A2F yields F, 2, A, 1 and
  // reads "1A2F". All four places are written, so 0xB becomes "000B".
  for (int i = 3; i >= 0; --i) {
    hex[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    value = static_cast<std::uint16_t>(value >> 4);
  }
  return hex;
}

std::string TerminationRecord(std::string_view date, std::string_view time, std::string_view node,
                              std::string_view reason_name, std::string_view detail) {
  return DateLine(date, time) + Line("Program Termination") + NodeLine(node) + Line(reason_name) +
         DetailLine(detail);
}

std::string RunTimeErrorRecord(std::string_view date, std::string_view time, std::string_view node,
                               std::int16_t number, FaultAddress address, std::string_view detail) {
  return DateLine(date, time) + Line("Run-time error occurred") + NodeLine(node) +
         Line("Exitcode = " + std::to_string(number)) + Line(ErrorText(number)) + Line("Address of error:") +
         Line("  Segment: " + HexWord(address.segment)) + Line("  Offset:  " + HexWord(address.offset)) +
         DetailLine(detail);
}

std::string NoticeRecord(std::string_view date, std::string_view time, std::string_view node,
                         std::string_view title, std::string_view note) {
  return DateLine(date, time) + Line(title) + NodeLine(node) + Line(note);
}

void LogTermination(Door& door, std::string_view reason_name) {
  // Capturing by reference is sound because WriteRecord runs the callback only before it returns;
  // a callback kept for later would outlive reason_name.
  WriteRecord(door, [&](std::string_view date, std::string_view time) {
    return TerminationRecord(date, time, door.state.LineNumber, reason_name, door.ExitDetail);
  });
}

void LogRunTimeError(Door& door, std::int16_t number, FaultAddress address) {
  WriteRecord(door, [&](std::string_view date, std::string_view time) {
    return RunTimeErrorRecord(date, time, door.state.LineNumber, number, address, door.ExitDetail);
  });
}

void LogNotice(Door& door, std::string_view title, std::string_view note) {
  // Leaves out door.ExitDetail, which belongs to the end of the program; the note takes the last
  // line instead.
  AppendRecord(door, [&](std::string_view date, std::string_view time) {
    return NoticeRecord(date, time, door.state.LineNumber, title, note);
  });
}

}  // namespace fizz
