#include "exit/game_exit.h"

#include <cstdint>
#include <optional>

#include "door/door.h"
#include "exit/error_log.h"
#include "exit/exit_reasons.h"
#include "exit/program_end.h"
#include "game/game.h"
#include "game/pc_colours.h"
#include "platform/clock.h"
#include "platform/environment.h"

namespace fizz {

namespace {

constexpr int kReasonPause_ms = 1000;

// Key texts: one character, or NUL and the scan code of an extended key.
constexpr std::string_view kCtrlC{"\x03", 1};
constexpr std::string_view kF9{"\0\x43", 2};
constexpr std::string_view kF10{"\0\x44", 2};

[[noreturn]] void LeaveWithLine(Game& game, std::string_view line) {
  game.door.DoorClrScr();
  game.out.textColor = kLightRed;
  game.door.DoorGotoXY(5, 1);
  game.out.GameWriteLn(line);
  EndProgram(exit_reason::kNormal);
}

}  // namespace

std::string FarewellBbsName(Door& door) {
  const std::optional<std::string> setting = door.platform.environment.Get("BBSNAME");
  if (setting && !setting->empty()) return CutText(*setting);
  if (!door.state.BbsName.empty()) return door.state.BbsName;
  return "BBS";
}

void GameExit(Game& game) {
  Door& door = game.door;
  if (door.ErrorAddr) {
    LogRunTimeError(door, door.ExitCode, *door.ErrorAddr);
    door.ErrorAddr.reset();
    return;
  }
  if (door.ExitCode == 0) {
    ShowExitMessage(game.out, 0, FarewellBbsName(door));
    return;
  }
  LogTermination(door, door.ExitCode);
  ShowExitMessage(game.out, static_cast<std::uint8_t>(door.ExitCode & 0xFF), FarewellBbsName(door));
  door.Delay(kReasonPause_ms);
}

void QuickExit(Game& game) { LeaveWithLine(game, "Quick Exit has been activated.."); }

void ForcedExit(Game& game) {
  game.out.GameWrite(" ");
  game.door.DoorClrScr();
  game.out.textColor = kLightRed;
  game.out.GameWriteLn("Forced Exit, hanging up on user..");
  game.door.DoorHangUp();
  EndProgram(exit_reason::kForcedExit);
}

void SysopReturn(Game& game) { LeaveWithLine(game, "Sysop has requested you return to the bbs.."); }

void InstallGameExits(Game& game) {
  DoorState& s = game.door.state;
  s.UserExit = [&game] { GameExit(game); };
  s.SysopHotKeysOn = true;
  s.UserHotKeysOn = true;
  s.UserHotKeys[1] = kCtrlC;
  s.UserHotProcs[1] = [&game] { QuickExit(game); };
  s.SysopHotKeys[1] = kF9;
  s.SysopHotProcs[1] = [&game] { ForcedExit(game); };
  s.SysopHotKeys[2] = kF10;
  s.SysopHotProcs[2] = [&game] { SysopReturn(game); };
}

}  // namespace fizz
