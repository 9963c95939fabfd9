#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fizz {

// The kinds of drop file line 3 of the configuration can name.
enum class DropFileType {
  DoorSys,
  Dorinfo,  // DORINFOn.DEF, n one digit or letter: that file, else DORINFO1.DEF
  Door32,   // DOOR32.SYS, which also hands over the caller's line
  BbsDev,   // BBSDEV.DRP, the caller's line and character set with it
  SfDoors,  // the four foreign formats, translated into a DOOR.SYS
  CurrUser,
  CallInfo,
  ChainTxt,
  Unlisted,  // anything else: DORINFO1.DEF from the current directory
};

// The caller as a drop file describes them, each text as the door keeps it.
struct CallerRecord {
  std::string UserName;
  std::string UserLocation;
  std::string BbsName;
  std::string SysopName;
  std::string BaudText;
  std::uint16_t SecurityLevel = 0;
  std::uint8_t AnsiMode = 0;  // 0 plain text, 1 ANSI colour
  // Nothing when the file gives no count (a negative one): the door keeps its own.
  std::optional<std::int16_t> TimeLeft;
  // Nothing when the file names no node (or one out of range): the
  // configuration's stands.
  std::optional<std::string> Node;
};

// The port line of a drop file: "COM0" a local visit, "COM1".."COM4" that
// port (0..3). What the line does not name, the door keeps.
struct PortRecord {
  std::optional<bool> LocalMode;
  std::optional<std::uint8_t> ComPort;
  // COM5 and up: a caller on a port the door has no line for.
  std::optional<int> absentPort{};
};

// DOOR32.SYS lines 1 and 2: how the BBS hands the caller over.
enum class Door32CommType {
  Local = 0,
  Serial = 1,  // the handle is a serial device's descriptor
  Telnet = 2,  // the handle is the caller's socket
};
struct Door32Line {
  std::int64_t commType = 0;
  std::int64_t handle = 0;
  bool handleIsNumber = true;  // line 2 holds a number at all
};

enum class DropFileFormat {
  DoorSysGapPcBoard,
  DoorSysRemoteAccess,
  Dorinfo,
  Door32,
  BbsDev,
};

// BBSDEV.DRP line 2: how the BBS hands the caller over.
enum class BbsDevCommType {
  Local,   // no caller on a line
  Stdio,   // the caller on standard input and output
  Socket,  // an inherited socket, the telnet already done by the BBS
  Serial,  // an inherited serial line's descriptor
};

// The terminal's character set, as a drop file names it.
enum class DropFileCharset { Cp437, Utf8 };

// BBSDEV.DRP's lines, each as the door reads it; texts as written (UTF-8).
struct BbsDevRecord {
  int minorVersion = 0;                               // 1: 1.x
  BbsDevCommType commType = BbsDevCommType::Local;    // 2
  std::optional<int> descriptor;                      // 3: socket and serial
  std::string alias;                                  // 4
  std::string userKey;                                // 5
  int width = 0;                                      // 6
  int height = 0;                                     // 7
  bool ansi = false;                                  // 8
  bool rip = false;                                   // 9
  std::string ctermVersion;                           // 10, empty when unknown
  std::optional<std::int64_t> logoffUtcMs;            // 11, nothing for no limit
  DropFileCharset charset = DropFileCharset::Cp437;   // 12
  std::string language;                               // 13
  std::string software;                               // 14
  std::string boardName;                              // 15
  std::string sysopAlias;                             // 16
  std::uint16_t accessLevel = 0;                      // 17: sysop 255, cosysop 254
  std::int64_t node = 0;                              // 18
  bool localDisplay = true;                           // 19
};

// What a drop-file reader read: the caller, and what the format says of the
// port and the line. Plain values; nothing of it has reached the door.
struct DropFileRecord {
  DropFileFormat format = DropFileFormat::DoorSysGapPcBoard;
  CallerRecord caller;
  PortRecord port;
  std::optional<Door32Line> door32;  // DOOR32.SYS only
  // Values the reader passed over, in words for the sysop ("line 19, the
  // minutes left, ... is not a number"): the visit goes on without them.
  std::vector<std::string> remarks;
  std::optional<BbsDevRecord> bbsdev;  // BBSDEV.DRP only
};

}  // namespace fizz
