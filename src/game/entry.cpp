#include <string>
#include <string_view>

#include "door/door.h"
#include "door/pc_colours.h"
#include "door/program_end.h"
#include "game/game.h"
#include "platform/os/clock.h"
#include "platform/os/files.h"

namespace fizz {
namespace {

constexpr std::size_t kStatusWidth = 78;
constexpr std::string_view kGameTitle = "The Fizzwell Stand v1.1";

std::string LeftAligned(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

std::string RightAligned(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text.substr(0, width));
  return std::string(width - text.size(), ' ') + std::string(text);
}

// Pads on the left only, so the title ends where its text ends.
std::string Centred(std::string_view text, std::size_t width) {
  std::size_t pad = text.size() < width ? (width - text.size()) / 2 : 0;
  return std::string(pad, ' ') + std::string(text);
}

}  // namespace

void Game::StampToday() {
  ClockReading now = door.platform.clock.Now();
  today.month = std::to_string(now.month);
  today.date = door.DateStr();
}

// Status page 1 as the sysop sees it while this game runs. The bottom line
// keeps its tokens so the security level and the ANSI flag stay current.
void Game::ComposeStatusTexts() {
  const DoorState& s = door.state;
  std::string top = LeftAligned(s.UserName, 20) + LeftAligned(s.BaudText, 5) +
                    Centred(kGameTitle, 41) +
                    RightAligned("Time Left: " + std::to_string(s.TimeLeft), 21);
  door.state.StatusTop[1] = CutText(top, kStatusWidth);
  // ~S widens to 5 characters and ~A to 6, so the drawn line is exactly 78.
  door.state.StatusBottom[1] =
      "Security: ~S  ~A                   [F9] Twit User   [F10] Return to BBS";
}

void Game::CheckAnsi() {
  out.backColor = kBlack;
  out.textColor = kWhite;
  door.DoorClrScr();
  door.DoorGotoXY(1, 1);
  out.GameWriteLn("[Must have ANSI color for this game] ");
  out.GameWrite("Do you have ANSI.SYS installed [Y/N] ? ");
  std::string answer = door.DoorInput("", 0, 40);
  if (answer == "N" || answer == "n") EndProgram(exit_reason::kNoAnsi);
  door.state.AnsiMode = 1;
}

// The file is only proof that the game is installed here; nothing is read.
void Game::OpenGameDataFile() {
  files::TextReader check;
  const int error = check.Open(kGameDataFile, files::LineEnds::Any);
  if (error != 0) RaiseRunTimeError(static_cast<std::int16_t>(error));
}

}  // namespace fizz
