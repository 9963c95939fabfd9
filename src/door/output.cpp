#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/door.h"
#include "door/pc_colours.h"
#include "platform/console/console.h"
#include "platform/os/clock.h"

namespace fizz {

namespace {

constexpr char kEsc = '\x1B';
constexpr char kBel = 7;
constexpr char kBs = 8;
constexpr char kFormFeed = 12;
constexpr std::string_view kCrLf = "\r\n";

// PC colour number to ANSI colour digit; the PC orders blue-green-red, ANSI red-green-blue.
constexpr std::array<char, 8> kAnsiDigit = {'0', '4', '2', '6', '1', '5', '3', '7'};

std::string WithCrLf(std::string_view text) { return CutText(std::string(text) + std::string(kCrLf)); }

void WriteLocal(Door& door, std::string_view bytes) { door.platform.console.Write(bytes); }

// The caller's text: to the caller, and to the local screen unless Snoop is
// off. A bell is heard by the caller only, except in local mode.
void Emit(Door& door, std::string_view text) {
  LocalConsole& console = door.platform.console;
  if (door.state.LocalMode) {
    console.Write(text);
    return;
  }
  door.ComSendBytes(text);
  if (!door.state.LocalDisplay) return;
  while (!text.empty()) {
    const std::size_t bell = std::min(text.find(kBel), text.size());
    console.Write(text.substr(0, bell));
    text.remove_prefix(std::min(bell + 1, text.size()));
  }
}

// Sends the colour sequence only when the colours differ from those last sent.
void ChangeColours(Door& door, std::uint8_t background, std::uint8_t foreground, std::uint8_t blink) {
  DoorState& s = door.state;
  if (background == s.CurBackground && foreground == s.CurForeground && blink == s.CurBlink) return;
  s.CurBackground = background;
  s.CurForeground = foreground;
  s.CurBlink = blink;
  door.CheckTimers();
  door.DoorColor(background, foreground, blink);
}

bool IsClearScreenAt(const std::string& line, std::size_t i) {
  if (line[i] != kEsc || i + 3 >= line.size()) return false;
  return line[i + 1] == '[' && line[i + 2] == '2' && (line[i + 3] == 'J' || line[i + 3] == 'j');
}

void LocalWriteMode(Door& door, std::uint8_t background, std::uint8_t foreground, std::uint8_t blink,
                    std::string_view text, bool line_end) {
  const std::uint8_t old_background = door.state.CurBackground;
  const std::uint8_t old_foreground = door.state.CurForeground;
  const std::uint8_t old_blink = door.state.CurBlink;
  door.DoorColor(background, foreground, blink);
  WriteLocal(door, line_end ? WithCrLf(text) : CutText(std::string(text)));
  door.DoorColor(old_background, old_foreground, old_blink);
  door.platform.console.Present();
  if (line_end && door.state.StatusLineOn) door.ProtectStatusLines();
}

}  // namespace

void Door::DosWrite(std::string_view bytes) {
  platform.console.Write(bytes);
  platform.console.Present();
}

void Door::DoorColor(std::uint8_t background, std::uint8_t foreground, std::uint8_t blink) {
  if (state.AnsiMode != 1) return;
  char bright = '0';
  if (foreground > 7) {
    foreground = static_cast<std::uint8_t>(foreground - 8);
    bright = '1';
  }
  std::string sequence{kEsc, '['};
  if (blink == 1) {
    sequence += bright;
    sequence += ";5";
  } else {
    sequence += "0;";
    sequence += bright;
  }
  // Colours beyond the table (a foreground above 15, a background above 7)
  // fold onto its eight entries.
  sequence += ";3";
  sequence += kAnsiDigit[foreground & 7];
  sequence += ";4";
  sequence += kAnsiDigit[background & 7];
  sequence += 'm';
  ComSendBytes(sequence);
  DosWrite(sequence);
}

void Door::DoorWriteMode(std::string_view text, std::string_view mode, std::uint8_t background,
                         std::uint8_t foreground, std::uint8_t blink) {
  const std::string line = mode == "CrLf" ? WithCrLf(text) : CutText(std::string(text));
  CheckTimers();
  ChangeColours(*this, background, foreground, blink);
  Emit(*this, line);
  platform.console.Present();
  CheckTimers();
}

void Door::DoorWriteLn(std::uint8_t background, std::uint8_t foreground, std::uint8_t blink,
                       std::string_view text) {
  DoorWriteMode(text, "CrLf", background, foreground, blink);
  if (state.StatusLineOn) ProtectStatusLines();
}

void Door::DoorWrite(std::uint8_t background, std::uint8_t foreground, std::uint8_t blink,
                     std::string_view text) {
  DoorWriteMode(text, "NoCrLf", background, foreground, blink);
}

void Door::DoorNewLine() {
  ComSendBytes(kCrLf);
  if (state.LocalDisplay || state.LocalMode) {
    DosWrite(kCrLf);
    if (state.StatusLineOn) ProtectStatusLines();
  }
}

void Door::DoorBackspace(char ch) {
  const std::string rub_out{kBs, ch, kBs};
  if (!state.LocalMode) {
    CheckTimers();
    ComSendBytes(rub_out);
  }
  DosWrite(rub_out);
}

void Door::DoorClrScr() {
  LocalConsole& console = platform.console;
  console.SetTextAttribute(kLightGrey);
  const std::string clear = state.AnsiMode == 1 ? std::string{kEsc, '[', '2', 'J'} : std::string{kFormFeed};
  if (!state.StatusLineOn) {
    if (state.AnsiMode == 1) {
      DoorWrite(kBlack, kWhite, 0, clear);
    } else {
      console.ClearScreen();
      console.Present();
      ComSendChar(kFormFeed);
    }
    return;
  }
  // The status line keeps rows 24 and 25: the caller gets a form feed even in
  // ANSI mode, and only rows 1 to 23 are cleared locally.
  if (!state.LocalMode) ComSendChar(kFormFeed);
  if (state.LocalDisplay) {
    for (int row = 1; row <= 23; ++row) {
      console.SetCursor(row, 1);
      console.ClearToEndOfLine();
    }
  }
  console.SetCursor(1, 1);
  console.Present();
}

void Door::DoorGotoXY(int row, int column) {
  // Row and column are bytes to the terminal: a negative one is as far off the
  // screen as one beyond it.
  if (row < 0 || row > 25 || column < 0 || column > 80 || state.AnsiMode != 1) return;
  const std::string move = std::string{kEsc, '['} + std::to_string(row) + ";" + std::to_string(column) + "H";
  DoorWrite(state.CurBackground, state.CurForeground, state.CurBlink, move);
}

void Door::DoorClrEol() {
  if (state.AnsiMode != 1) return;
  DoorWrite(state.CurBackground, state.CurForeground, state.CurBlink, std::string{kEsc, '[', 'K'});
}

void Door::LocalWriteLn(std::uint8_t background, std::uint8_t foreground, std::uint8_t blink,
                        std::string_view text) {
  LocalWriteMode(*this, background, foreground, blink, text, true);
}

void Door::LocalWrite(std::uint8_t background, std::uint8_t foreground, std::uint8_t blink,
                      std::string_view text) {
  LocalWriteMode(*this, background, foreground, blink, text, false);
}

void Door::DoorWriteAnsiLine(std::uint8_t line_end, std::uint8_t background, std::uint8_t foreground,
                             std::uint8_t blink, std::string_view text) {
  std::string line = line_end == 1 ? WithCrLf(text) : CutText(std::string(text));
  CheckTimers();
  ChangeColours(*this, background, foreground, blink);
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A clear-screen sequence in a screen file is carried out by the kit, which
    // spares the status line; the sequence itself goes out as four NULs.
    if (IsClearScreenAt(line, i)) {
      Emit(*this, std::string_view(line).substr(start, i - start));
      line.replace(i, 4, 4, '\0');
      DoorClrScr();
      start = i;
    }
  }
  Emit(*this, std::string_view(line).substr(start));
  // A line that cannot take more goes on; the next transmit or timer check
  // ends the visit.
  if (!state.OutBuffMode) WaitForRoomToSend();
  platform.console.Present();
  CheckTimers();
}

void Door::ProtectStatusLines() {
  LocalConsole& console = platform.console;
  const int column = console.CursorColumn();
  if (console.CursorRow() < 24) return;
  ScrollRegion(1, 1, 80, 23);
  console.SetCursor(23, 1);
  console.Write(kCrLf);
  console.SetCursor(23, column);
  console.Present();
}

}  // namespace fizz
