/*
 * Ends a visit and tells the caller why. The hot-key exits show a line and throw through
 * EndProgram; GameExit, placed in the user exit slot, later picks the log record and the closing
 * text from what the door recorded. The installed lambdas hold references to the door and the
 * output.
 */
#include "exit/game_exit.h"

#include <cstdint>
#include <optional>

#include "common/game_output.h"
#include "door/door.h"
#include "door/error_log.h"
#include "door/pc_colours.h"
#include "door/program_end.h"
#include "exit/exit_reasons.h"
#include "platform/os/clock.h"
#include "platform/os/environment.h"

namespace fizz {

namespace {

constexpr int kReasonPause_ms = 1000;

// Key texts: one character, or NUL and the scan code of an extended key.
constexpr std::string_view kCtrlC{"\x03", 1};
// The length is given because the text begins with NUL, where a plain literal would be cut to
// nothing.
constexpr std::string_view kF9{"\0\x43", 2};
constexpr std::string_view kF10{"\0\x44", 2};

[[noreturn]] void LeaveWithLine(Door& door, GameOutput& out, std::string_view line) {
  door.DoorClrScr();
  out.textColor = kLightRed;
  door.DoorGotoXY(5, 1);
  out.GameWriteLn(line);
  EndProgram(exit_reason::kNormal);
}

}  // namespace

// An empty BBSNAME counts as not set, so the drop file's name still gets its turn.
std::string FarewellBbsName(Door& door) {
  const std::optional<std::string> setting = door.platform.environment.Get("BBSNAME");
  if (setting && !setting->empty()) return CutText(*setting);
  if (!door.state.BbsName.empty()) return door.state.BbsName;
  return "BBS";
}

void GameExit(Door& door, GameOutput& out) {
  // Tested before ExitCode, which holds the error's number in this case; no farewell or message
  // follows.
  if (door.ErrorAddr) {
    LogRunTimeError(door, door.ExitCode, *door.ErrorAddr);
    door.ErrorAddr.reset();
    return;
  }
  if (door.ExitCode == 0) {
    ShowExitMessage(out, 0, FarewellBbsName(door));
    return;
  }
  LogTermination(door, ExitReasonName(door.ExitCode));
  // A reason without a table row, such as 77, is logged as "77" and shows no message, but the
  // pause still runs.
  ShowExitMessage(out, static_cast<std::uint8_t>(door.ExitCode & 0xFF), FarewellBbsName(door));
  door.Pause(kReasonPause_ms);
}

void QuickExit(Door& door, GameOutput& out) { LeaveWithLine(door, out, "Quick Exit has been activated.."); }

void ForcedExit(Door& door, GameOutput& out) {
  out.GameWrite(" ");
  door.DoorClrScr();
  out.textColor = kLightRed;
  out.GameWriteLn("Forced Exit, hanging up on user..");
  // The line has to go out before this, while the caller is still connected.
  door.DoorHangUp();
  EndProgram(exit_reason::kForcedExit);
}

void SysopReturn(Door& door, GameOutput& out) {
  LeaveWithLine(door, out, "Sysop has requested you return to the bbs..");
}

void InstallGameExits(Door& door, GameOutput& out) {
  DoorState& s = door.state;
  s.UserExit = [&door, &out] { GameExit(door, out); };
  s.SysopHotKeysOn = true;
  s.UserHotKeysOn = true;
  s.UserHotKeys[1] = kCtrlC;
  s.UserHotProcs[1] = [&door, &out] { QuickExit(door, out); };
  s.SysopHotKeys[1] = kF9;
  s.SysopHotProcs[1] = [&door, &out] { ForcedExit(door, out); };
  s.SysopHotKeys[2] = kF10;
  s.SysopHotProcs[2] = [&door, &out] { SysopReturn(door, out); };
}

}  // namespace fizz
