#include <string>

#include "door/door.h"
#include "door/pc_colours.h"
#include "platform/console/console.h"
#include "platform/os/environment.h"
#include "platform/pc_hardware.h"

// DOS's default file open mode, its sharing retry count and the CRT unit's
// direct-video switch have no counterpart on this platform, so start-up sets
// none of them; the local console has one way to write.

namespace fizz {

namespace {

constexpr std::string_view kBanner = "The Fizzwell Stand door kit";

std::string Setting(const Door& door, const std::string& name, std::size_t max_length) {
  return CutText(door.platform.environment.Get(name).value_or(""), max_length);
}

}  // namespace

Door::Door(Platform& services) : platform(services) {}

void Door::DoorInit() {
  DetectVideo();
  DetectDesqview();
  ReadEnvSettings();
  DoorDefaults();
  // The messages of the detections and the defaults only flash before this clear.
  platform.console.SetTextAttribute(kLightGrey);
  platform.console.ClearScreen();
  DoorNewLine();
  LocalWriteLn(kBlack, kLightGrey, 0, kBanner);
}

void Door::ReadEnvSettings() {
  state.OutBuffMode = UpperStr(Setting(*this, "OUTBUFF", 12)) == "ON";
  // Asked of port 0, before the drop file names the caller's port.
  if (!state.OutBuffMode) ComFlowControl();
  state.SemaphoreDir = CutText(CheckDir(Setting(*this, "RASEM", 45)), 45);
  if (state.SemaphoreDir == "\\") state.SemaphoreDir.clear();
}

void Door::DoorDefaults() {
  // The settings read from the environment and the screen found by the
  // detections survive; everything else starts afresh, pages empty, hot keys
  // off and the user exit slot doing nothing.
  const DoorState found = state;
  state = DoorState{};
  state.OutBuffMode = found.OutBuffMode;
  state.SemaphoreDir = found.SemaphoreDir;
  state.ScreenSeg = found.ScreenSeg;
  state.ScreenOfs = found.ScreenOfs;
  state.SnowCheck = found.SnowCheck;

  state.StartDate = DateStr();
  state.StartTime = TimeStr();

  PcHardware& hardware = platform.hardware;
  if (hardware.DosMajorVersion() > 2) state.ShareLoaded = hardware.SharingLoaded();

  state.DebugLogOn = UpperStr(Setting(*this, "KV_DEBUG", kMaxText)) == "ON";
  if (state.DebugLogOn) LocalWriteLn(kBlack, kWhite, 0, "Debugging Log enabled - KV_DEBUG.LOG");
}

void Door::DoorExit() {
  if (state.UserExit) state.UserExit();
}

}  // namespace fizz
