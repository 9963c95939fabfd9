// The one step that applies what was read to the door: the door state, the
// debug log, the sysop's warning, the status line and pages, and the end of
// the visit where reading stopped.
#include "dropfile/get_dorinfo.h"

#include <string>

#include "door/debug_log.h"
#include "door/door.h"
#include "door/error_log.h"
#include "door/program_end.h"
#include "dropfile/printable_caller.h"
#include "dropfile/read/door32.h"
#include "platform/os/clock.h"

namespace fizz {

namespace {

constexpr int kWarningPause_ms = 2000;

void SetCaller(DoorState& s, const CallerRecord& caller) {
  s.BbsName = caller.BbsName;
  s.SysopName = caller.SysopName;
  s.UserName = caller.UserName;
  s.UserLocation = caller.UserLocation;
  s.BaudText = caller.BaudText;
  s.SecurityLevel = caller.SecurityLevel;
  s.AnsiMode = caller.AnsiMode;
  if (caller.TimeLeft) s.TimeLeft = *caller.TimeLeft;
  if (caller.Node) {
    s.LineNumber = *caller.Node;
    s.DropFileNode = s.LineNumber;
  }
}

void SetPort(DoorState& s, const PortRecord& port) {
  if (port.LocalMode) s.LocalMode = *port.LocalMode;
  if (port.ComPort) s.ComPort = *port.ComPort;
}

// A remote caller is on COM1; the line is the descriptor the BBS left open.
void SetDoor32Line(DoorState& s, const Door32Line& line) {
  s.LocalMode = !Door32Remote(line);
  if (s.LocalMode) return;
  s.ComPort = 0;
  if (const std::optional<int> descriptor = Door32Descriptor(line)) s.DropFileDescriptor = *descriptor;
}

// The caller's line and character set as BBSDEV.DRP hands them over; the
// BBS has done the telnet on a socket or serial line.
void SetBbsDevLine(DoorState& s, const BbsDevRecord& r) {
  s.LocalDisplay = r.localDisplay;
  s.DropFileUtf8 = r.charset == DropFileCharset::Utf8;
  if (r.commType == BbsDevCommType::Local) return;
  s.DropFileDescriptor = r.commType == BbsDevCommType::Stdio ? 0 : r.descriptor.value_or(0);
  s.DropFileLineRaw = r.commType != BbsDevCommType::Stdio;
}

void WarnMultiNodeOff(Door& door) {
  door.LocalWrite(0, 15, 0, "\xFE WARNING!  Environment Variable ");
  door.LocalWrite(0, 14, 0, "RA ");
  door.LocalWriteLn(0, 15, 0, "is not set.");
  door.LocalWriteLn(0, 13, 1, "\xFE Multi-Node FUNCTIONs have been disabled!");
  door.Pause(kWarningPause_ms);
}

void EndWhereReadingStopped(Door& door, const ReadingEnd& end) {
  if (const auto* directory = std::get_if<DirectoryError>(&end)) door.DirError(directory->path);
  if (const auto* exit = std::get_if<ExitRequest>(&end)) throw *exit;
  throw std::get<RunTimeError>(end);
}

void LogNotes(Door& door, const ReadingLog& log) {
  for (const std::string& note : log.notes) DebugLog(door, note);
}

void EndIfStopped(Door& door, const ReadingLog& log) {
  if (log.end) EndWhereReadingStopped(door, *log.end);
}

// No port is open before the FOSSIL check, so what this step shows (the
// warning, a directory error) is the sysop's alone; sent towards the caller's
// port it would find no carrier there and end the visit. An end raised here
// leaves it so, for the same reason.
void MultiNodeStep(Door& door) {
  const MessageFileReading reading = ReadMessageFile(door.platform.environment, door.state);
  const bool local = door.state.LocalMode;
  door.state.LocalMode = true;
  LogNotes(door, reading.log);
  if (reading.multiNodeOff) WarnMultiNodeOff(door);
  SetMessageFileState(door.state, reading);
  EndIfStopped(door, reading.log);
  door.state.LocalMode = local;
}

}  // namespace

void SetDropFileState(DoorState& state, const DropFileReading& reading) {
  if (reading.ra10Mode) state.Ra10Mode = true;
  if (!reading.path.empty()) state.DropFilePath = reading.path;
  if (!reading.record) return;
  SetCaller(state, reading.record->caller);
  SetPort(state, reading.record->port);
  if (reading.record->door32) SetDoor32Line(state, *reading.record->door32);
  if (reading.record->bbsdev) SetBbsDevLine(state, *reading.record->bbsdev);
}

void SetMessageFileState(DoorState& state, const MessageFileReading& reading) {
  if (reading.multiNodeOff) {
    state.Ra10Mode = false;
    state.UseronLookup = false;
  }
  if (reading.ra110Mode) state.Ra110Mode = *reading.ra110Mode;
  state.MessageFileName = reading.messageFileName;
}

void ApplyReadingLog(Door& door, const ReadingLog& log) {
  LogNotes(door, log);
  EndIfStopped(door, log);
}

void GetDorinfo(Door& door, [[maybe_unused]] std::string_view node, std::string_view dir, std::string_view type_name,
                bool environment_drop_file) {
  const DropFileReading reading =
      ReadDropFile(dir, type_name, door.state.DoorSysMode, door.platform.environment, door.platform.clock.UtcMs(),
                   environment_drop_file);
  LogNotes(door, reading.log);
  if (reading.refusal) LogNotice(door, "Drop file refused", *reading.refusal);
  SetDropFileState(door.state, reading);
  EndIfStopped(door, reading.log);
  KeepCallerRecordPrintable(door.state);

  if (door.state.StatusLineOn) door.DoorStatusLine();
  MultiNodeStep(door);
  DebugLog(door, kGetDorinfoDone);
  door.DefaultStatusPages();
}

}  // namespace fizz
