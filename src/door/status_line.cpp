#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "door/door.h"
#include "door/pc_colours.h"
#include "platform/console/console.h"

namespace fizz {

namespace {

constexpr std::size_t kStatusWidth = 78;

std::string LeftAligned(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string CutStatus(std::string text) { return CutText(std::move(text), kStatusWidth); }

std::string FirstWord(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find(' ', start);
  return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

// The live value of a status token, or nothing for a letter that is no token.
std::optional<std::string> TokenValue(Door& door, char letter) {
  const DoorState& s = door.state;
  switch (letter) {
    case 'R':
      return LeftAligned(Door::IntToStr(s.TimeLeft) + " Min", 8);
    case 'S':
      return LeftAligned(Door::LongToStr(s.SecurityLevel), 5);
    case 'C':
      return door.TimeStr().substr(0, 5);
    case 'A':
      return s.AnsiMode == 1 ? std::string("[ANSI]") : std::string(6, ' ');
    case 'B':
      return LeftAligned(FirstWord(Door::ProperCase(s.BaudText)) + " Bps", 10);
    default:
      return std::nullopt;
  }
}

// Replaces each "~" and the letter after it by the token's value, tried in the
// order R, S, C, A, B at the tilde's place; a tilde left over shows as "?".
std::string ReplaceTokens(Door& door, std::string line) {
  static constexpr std::string_view kTokenOrder = "RSCAB";
  for (std::size_t at = line.find('~'); at != std::string::npos; at = line.find('~')) {
    for (char letter : kTokenOrder) {
      if (at + 1 >= line.size() || line[at + 1] != letter) continue;
      line = CutStatus(line.substr(0, at) + *TokenValue(door, letter) + line.substr(at + 2));
    }
    if (at < line.size() && line[at] == '~') line[at] = '?';
  }
  return line;
}

}  // namespace

void Door::DefaultStatusPages() {
  DoorState& s = state;
  const int spare = 50 - static_cast<int>(s.UserLocation.size()) - static_cast<int>(s.UserName.size());
  s.StatusTop[1] = CutStatus(ProperCase(s.UserName) + " of " + ProperCase(s.UserLocation) + " at ~B" +
                             std::string(spare > 0 ? spare : 0, ' ') + "[Line " + s.LineNumber + "]");
  s.StatusBottom[1] = "Security: ~S  Time : ~R     ~A              " + std::string(20, ' ');
  s.StatusTop[2] = CutStatus("BBS Name:   " + ProperCase(s.BbsName));
  s.StatusBottom[2] = CutStatus("Sysop Name: " + ProperCase(s.SysopName));
}

void Door::DoorStatusLine() {
  LocalConsole& console = platform.console;
  const int row = console.CursorRow();
  const int column = console.CursorColumn();
  DrawWindow(1, 24, 80, 25, kBlack, kLightGrey);

  DoorState& s = state;
  s.StatusTop[3] = CutStatus("Program started on: " + s.StartDate + " at " + s.StartTime.substr(0, 5) +
                             "   Current Time : ~C   ~R Left");
  s.StatusBottom[3] = CutStatus("Flags:  A:[        ]  B:[        ]  C:[        ]  D:[        ]   [Snoop " +
                                std::string(s.LocalDisplay ? "ON" : "OFF") + "]");

  // The page texts are replaced in copies, so the stored pages keep their
  // tokens. A page number outside 1..10 shows two empty bars.
  const bool known_page = s.StatusPage >= 1 && s.StatusPage <= kStatusPages;
  const std::string top = known_page ? ReplaceTokens(*this, CutStatus(s.StatusTop[s.StatusPage])) : "";
  const std::string bottom = known_page ? ReplaceTokens(*this, CutStatus(s.StatusBottom[s.StatusPage])) : "";
  ScreenWrite(2, 24, MakeAttr(kBlack, kLightGrey), top);
  ScreenWrite(2, 25, MakeAttr(kBlack, kLightGrey), bottom);

  console.SetCursor(row, column);
  console.Present();
}

}  // namespace fizz
