/*
 * Opens the local console's watch place for this node, with the caller's live summary, unless
 * FIZZWELL_WATCH says OFF in any letter case.
 */
#include <string>

#include "door/door.h"
#include "platform/os/ascii.h"
#include "platform/console/console.h"
#include "platform/os/cp437.h"
#include "platform/os/environment.h"

namespace fizz {

void Door::WatchLocalScreen(std::string_view config_name) {
  const std::string setting = AsciiUpper(platform.environment.Get("FIZZWELL_WATCH").value_or(""));
  if (setting == "OFF") return;
  WatchPlace place;
  place.config_path = std::string(config_name);
  place.node = state.LineNumber;
  place.group = setting == "GROUP";
  // Each call reads the door's state anew, so the door must outlive this callable.
  place.summary = [this] {
    return VisitSummary{state.LineNumber, Cp437ToUtf8(PrintableText(ProperCase(state.UserName))), state.TimeLeft,
                        state.StartDate + " " + state.StartTime};
  };
  platform.console.OpenWatch(place);
}

}  // namespace fizz
