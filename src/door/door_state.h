#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "door/pc_colours.h"

namespace fizz {

constexpr std::size_t kMaxText = 255;  // texts are at most 255 characters
constexpr int kStatusPages = 10;
constexpr int kHotKeys = 20;

using HotKeyProc = std::function<void()>;

// Everything the door kit knows about the visit. Fields keep the names and
// defaults the kit has always used; DoorDefaults sets the defaults again.
struct DoorState {
  // Caller record, filled by the drop-file readers.
  std::string BbsName;
  std::string SysopName;       // 35
  std::string UserName;        // 35
  std::string UserLocation;
  std::uint16_t SecurityLevel = 0;  // shown as unsigned
  std::string BaudText;        // 35
  std::int16_t TimeLeft = 5;   // minutes
  std::uint8_t AnsiMode = 0;   // 0 plain text, 1 ANSI colour
  bool LocalMode = true;       // no caller on the serial port
  std::uint8_t ComPort = 0;    // 0 = COM1 .. 3 = COM4
  std::string DropFileNode = "1";  // 2
  std::string LineNumber = "01";   // 2
  std::string DropFilePath;  // the drop file read, its path as built from the configuration
  // The descriptor of the caller's line as the drop file hands it over
  // (DOOR32.SYS); a FOSSIL_COMn setting for the port still wins.
  std::optional<int> DropFileDescriptor;
  // The BBS has done the telnet on that line (BBSDEV.DRP's socket): none on it.
  bool DropFileLineRaw = false;
  // The caller's character set as the drop file names it: UTF-8 (true) or
  // CP437; a FOSSIL_COMn_CHARSET setting for the port still wins.
  std::optional<bool> DropFileUtf8;

  // Drop-file bookkeeping.
  bool DoorSysMode = false;
  bool UseronLookup = false;
  bool Ra10Mode = false;
  bool Ra110Mode = false;
  std::string MessageFileName;  // 45
  std::string SemaphoreDir;     // 45

  // Output and screen.
  std::uint8_t CurBackground = kBlack;
  std::uint8_t CurForeground = kWhite;
  std::uint8_t CurBlink = 0;
  bool LocalDisplay = true;
  bool StatusLineOn = false;
  std::uint8_t StatusPage = 1;
  std::array<std::string, kStatusPages + 1> StatusTop{};     // pages 1..10, 78 each
  std::array<std::string, kStatusPages + 1> StatusBottom{};  // pages 1..10, 78 each
  bool OutBuffMode = false;
  std::string StartDate;  // MM-DD-YY
  std::string StartTime;  // HH:MM:SS

  // Local text screen.
  std::uint16_t ScreenSeg = 0xB800;
  std::uint16_t ScreenOfs = 0;
  bool SnowCheck = false;

  // Keyboard and hot keys.
  bool ExtendedKey = false;
  bool LastKeyLocal = false;
  bool SysopHotKeysOn = false;
  bool UserHotKeysOn = false;
  std::array<std::string, kHotKeys + 1> SysopHotKeys{};  // entries 1..20
  std::array<std::string, kHotKeys + 1> UserHotKeys{};   // entries 1..20
  std::array<HotKeyProc, kHotKeys + 1> SysopHotProcs{};
  std::array<HotKeyProc, kHotKeys + 1> UserHotProcs{};
  bool AcceptAllChars = false;
  std::string InputLine;
  HotKeyProc UserExit = [] {};  // the user exit slot, called last by DoorExit

  // Timers and serial port.
  bool FossilActive = false;
  std::uint16_t FossilInitFunc = 0;
  bool WaitingForKey = false;
  std::uint8_t InactivityLimit = 5;
  std::uint8_t InactivityLeft = 5;
  std::uint16_t LastMinute = 0;
  std::uint16_t LastSlot = 0;

  // Kit settings.
  bool DebugLogOn = false;
  bool ShareLoaded = false;
};

}  // namespace fizz
