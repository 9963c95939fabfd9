#include "door/door.h"
#include "platform/console/console.h"
#include "platform/fossil/fossil.h"
#include "platform/os/clock.h"
#include "platform/os/signals.h"

namespace fizz {

namespace {

constexpr std::uint8_t kBel = 7;
constexpr int kLastBellPause_ms = 1000;

std::uint16_t MinuteOfDay(const ClockReading& now) {
  return static_cast<std::uint16_t>(now.hour * 60 + now.minute);
}

// The five-second slot of the hour, 0..719. While the door writes and reads,
// the status line is redrawn at most once a slot; an idle wait sleeps to the
// next minute, since what the status line shows changes only then.
std::uint16_t SlotOfHour(const ClockReading& now) {
  return static_cast<std::uint16_t>((now.minute * 60 + now.second) / 5);
}

// Bells go to the caller; with no caller on the line they ring on the local
// console instead, so a player at the sysop's keyboard hears them too.
void RingBells(Door& door, int count) {
  for (int i = 0; i < count; ++i) {
    door.ComSendChar(kBel);
    if (door.state.LocalMode) door.platform.console.Write(kBel);
  }
  door.platform.console.Present();
}

std::string TwoDigits(int value) {
  std::string text = std::to_string(value);
  return text.size() == 1 ? "0" + text : text;
}

}  // namespace

void Door::CheckTimers() {
  const ClockReading now = platform.clock.Now();
  const std::uint16_t slot = SlotOfHour(now);
  if (slot != state.LastSlot) {
    state.LastSlot = slot;
    if (state.StatusLineOn) DoorStatusLine();
  }
  const std::uint16_t minute = MinuteOfDay(now);
  if (minute != state.LastMinute) {
    state.LastMinute = minute;
    MinuteTick();
  }
  if (Ending) return;
  // A hang-up signal means the caller is gone even when the line itself cannot
  // tell (local mode, or a closed terminal).
  if (platform.signals.HangUpReceived()) EndProgram(exit_reason::kCarrierLost);
  if (platform.signals.TerminateReceived()) EndProgram(exit_reason::kForcedOut);
  if (!state.LocalMode && !ComCarrier()) EndProgram(exit_reason::kCarrierLost);
}

void Door::MinuteTick() {
  --state.TimeLeft;
  if (state.StatusLineOn) DoorStatusLine();
  if (Ending) return;
  if (state.TimeLeft < 1) EndProgram(exit_reason::kTimeUsedUp);
  if (!state.WaitingForKey) return;
  --state.InactivityLeft;
  if (state.InactivityLeft == 1) RingBells(*this, 1);
  if (state.InactivityLeft == 0) {
    RingBells(*this, 3);
    Pause(kLastBellPause_ms);
    EndProgram(exit_reason::kInactive);
  }
}

void Door::Pause(int delay_ms) {
  platform.console.PresentNow();
  platform.fossil.BeforeWait();
  platform.clock.Delay(delay_ms);
}

std::string Door::TimeStr() {
  const ClockReading now = platform.clock.Now();
  return TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second);
}

std::string Door::DateStr() {
  const ClockReading now = platform.clock.Now();
  std::string year = std::to_string(now.year);
  year.erase(0, 2);  // the year in full, less its first two characters
  return TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + year;
}

}  // namespace fizz
