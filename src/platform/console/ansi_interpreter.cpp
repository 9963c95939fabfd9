/*
 * Turns a byte stream with ANSI escape sequences into characters and attributes in screen memory,
 * moving a 1-based cursor as it goes. Each byte runs through three states: Ground prints or acts
 * on controls, Escape looks at the byte after ESC, and Csi gathers parameters until a final byte
 * sends them to Dispatch. State, parameters and pen stay in the object between calls, so a
 * sequence may be split across calls of Feed. Colour codes change only the pen; ApplyPen then
 * builds the attribute that later cells and erasures take.
 */
#include "platform/console/ansi_interpreter.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace fizz {

namespace {

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kEscape = 27;

// Parameters stop growing here, so value * 10 + digit peaks at 99999 and adding one to a row or
// column cannot overflow an int.
constexpr int kMaxParameterValue = 9999;
constexpr int kTabWidth = 8;

// SGR colour digit to PC colour number (the PC keeps blue in bit 0, red in bit 2).
constexpr std::array<std::uint8_t, 8> kAnsiToPcColour = {0, 4, 2, 6, 1, 5, 3, 7};

bool IsParameterByte(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool IsIntermediateByte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool IsFinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
// Without the cast, a high glyph such as C4h would be negative where char is signed and pass for a
// control.
bool IsControl(char ch) { return static_cast<std::uint8_t>(ch) < 0x20; }

}  // namespace

AnsiInterpreter::AnsiInterpreter(ScreenMemory& screen, Profile profile) : screen_(screen), profile_(profile) {}

// Runs are taken only in Ground, because inside a sequence the same bytes are parameters or
// finals. "AB", ESC [ 1 m, "C" becomes a run of two, four single bytes and a run of one.
void AnsiInterpreter::Feed(std::string_view bytes) {
  while (!bytes.empty()) {
    if (state_ == State::Ground) {
      const auto control = std::find_if(bytes.begin(), bytes.end(), [](char ch) { return IsControl(ch); });
      const auto printable = static_cast<std::size_t>(control - bytes.begin());
      if (printable > 0) {
        PrintRun(bytes.substr(0, printable));
        bytes.remove_prefix(printable);
        continue;
      }
    }
    Feed(static_cast<std::uint8_t>(bytes.front()));
    bytes.remove_prefix(1);
  }
}

void AnsiInterpreter::Feed(std::uint8_t byte) {
  switch (state_) {
    case State::Ground:
      if (!IsControl(static_cast<char>(byte))) {
        Print(byte);
      } else if (byte == kEscape) {
        state_ = State::Escape;
      } else {
        Control(byte);
      }
      return;
    case State::Escape:
      Escape(byte);
      return;
    case State::Csi:
      Csi(byte);
      return;
  }
}

void AnsiInterpreter::Escape(std::uint8_t byte) {
  if (byte == '[') {
    state_ = State::Csi;
    // One parameter of 0 exists from the start, so a bare ESC [ m resets the pen and a bare ESC [
    // H goes home.
    params_[0] = 0;
    param_count_ = 1;
    param_bytes_ = 0;
    discard_sequence_ = false;
  } else if (byte == kEscape) {
    // A second ESC starts over.
  } else if (byte >= 0x20 && byte <= 0x7E) {
    state_ = State::Ground;  // a two-byte escape: consumed
  } else {
    // Not a sequence: the stray ESC is dropped and the byte is itself.
    state_ = State::Ground;
    // The state has to be Ground before this call, or the byte would come back here without end.
    Feed(byte);
  }
}

void AnsiInterpreter::Csi(std::uint8_t byte) {
  if (IsParameterByte(byte)) {
    Parameter(byte);
  } else if (IsIntermediateByte(byte)) {
    discard_sequence_ = true;
  } else if (IsFinalByte(byte)) {
    state_ = State::Ground;
    // A discarded sequence still ends at its final byte, so none of it reaches the screen as text.
    if (!discard_sequence_) Dispatch(static_cast<char>(byte));
  } else if (byte == kEscape) {
    state_ = State::Escape;
  } else {
    // A control or high byte breaks the sequence off and is itself.
    state_ = State::Ground;
    Feed(byte);
  }
}

// Digits and separators make the parameters; the other parameter bytes
// (private markers) make a sequence not one we act on.
void AnsiInterpreter::Parameter(std::uint8_t byte) {
  // This limit also guards params_: 32 separators make at most 33 parameters, exactly its size.
  if (param_bytes_ == kMaxParameterBytes) {
    discard_sequence_ = true;
    return;
  }
  ++param_bytes_;
  if (byte == ';') {
    params_[param_count_++] = 0;
  } else if (byte <= '9') {
    // For "12" the value goes 0, 1, 12; with no digits after a separator it stays 0.
    int& value = params_[param_count_ - 1];
    value = std::min(value * 10 + (byte - '0'), kMaxParameterValue);
  } else {
    discard_sequence_ = true;
  }
}

void AnsiInterpreter::Control(std::uint8_t byte) {
  switch (byte) {
    case 0:
      return;
    case kBell:
      ++bells_;
      return;
    case kBackspace:
      column_ = std::max(1, column_ - 1);
      return;
    case kTab:
      // Moves to the next of columns 1, 9, 17 and so on without writing cells: 8 gives 9, 9 gives
      // 17, and 73 to 80 give 81, which wraps.
      column_ = ((column_ - 1) / kTabWidth + 1) * kTabWidth + 1;
      if (column_ > kScreenColumns) {
        column_ = 1;
        LineFeed();
      }
      return;
    case kLineFeed:
      LineFeed();
      return;
    case kCarriageReturn:
      column_ = 1;
      return;
    case kFormFeed:
      if (profile_ == Profile::BbsTerminal) {
        ClearScreen();
        return;
      }
      break;
    default:
      break;
  }
  // Controls with no action of their own are drawn as glyphs.
  Print(byte);
}

void AnsiInterpreter::Print(std::uint8_t byte) {
  screen_.Put(row_, column_, {byte, attr_});
  Advance(1);
}

void AnsiInterpreter::PrintRun(std::string_view text) {
  while (!text.empty()) {
    // The column is within 1..80 here, so room is at least 1 and the loop ends. Ten bytes at
    // column 75 put six in columns 75 to 80 and four on the next row.
    const int room = kScreenColumns + 1 - column_;
    const int count = static_cast<int>(std::min(text.size(), static_cast<std::size_t>(room)));
    screen_.PutRun(row_, column_, text.substr(0, static_cast<std::size_t>(count)), attr_);
    text.remove_prefix(static_cast<std::size_t>(count));
    Advance(count);
  }
}

// Past column 80 the cursor wraps at once.
void AnsiInterpreter::Advance(int columns) {
  column_ += columns;
  if (column_ > kScreenColumns) {
    column_ = 1;
    LineFeed();
  }
}

void AnsiInterpreter::LineFeed() {
  if (row_ < kScreenRows) {
    ++row_;
  } else {
    ScrollUp();
  }
}

void AnsiInterpreter::ScrollUp() {
  constexpr std::size_t kRowBytes = kScreenColumns * 2;
  std::uint8_t* bytes = screen_.Bytes();
  // Source and target overlap, so this must be memmove. A cell is two bytes, character and
  // attribute.
  std::memmove(bytes, bytes + kRowBytes, ScreenMemory::kBytes - kRowBytes);
  screen_.FillRow(kScreenRows, 1, {' ', attr_});
}

void AnsiInterpreter::ClearScreen() {
  screen_.Clear(attr_);
  row_ = 1;
  column_ = 1;
}

void AnsiInterpreter::EraseToEndOfLine() {
  screen_.FillRow(row_, column_, {' ', attr_});
}

void AnsiInterpreter::Dispatch(char final_byte) {
  const int first = params_[0];
  // A missing or zero count moves by one. The moves below stop at the screen's edge and neither
  // wrap nor scroll.
  const int count = std::max(1, first);
  switch (final_byte) {
    case 'H':
    case 'f':
      CursorPosition(first, param_count_ > 1 ? params_[1] : 0);
      return;
    case 'A':
      row_ = std::max(1, row_ - count);
      return;
    case 'B':
      row_ = std::min(kScreenRows, row_ + count);
      return;
    case 'C':
      column_ = std::min(kScreenColumns, column_ + count);
      return;
    case 'D':
      column_ = std::max(1, column_ - count);
      return;
    case 'J':
      ClearScreen();
      return;
    case 'K':
      EraseToEndOfLine();
      return;
    case 's':
      saved_row_ = row_;
      saved_column_ = column_;
      return;
    case 'u':
      row_ = saved_row_;
      column_ = saved_column_;
      return;
    case 'm':
      // Codes apply in order and the attribute is built once after the last: 0;1;31 resets,
      // brightens and sets red, giving 0Ch.
      for (std::size_t i = 0; i < param_count_; ++i) SelectGraphicRendition(params_[i]);
      ApplyPen();
      return;
    default:
      return;
  }
}

void AnsiInterpreter::CursorPosition(int row, int column) {
  row = std::max(1, row);
  // Returns before the column is touched: 30;5 leaves the cursor where it was, while 10;200 goes
  // to row 10, column 80.
  if (row > kScreenRows) return;
  row_ = row;
  column_ = std::clamp(column, 1, kScreenColumns);
}

void AnsiInterpreter::SelectGraphicRendition(int code) {
  if (code >= 30 && code <= 37) {
    pen_.foreground = kAnsiToPcColour[code - 30];
  } else if (code >= 40 && code <= 47) {
    pen_.background = kAnsiToPcColour[code - 40];
  } else if (code == 0) {
    pen_ = Pen{};
  } else if (code == 1) {
    pen_.bright = true;
  } else if (code == 5) {
    pen_.blink = true;
  } else if (code == 7) {
    pen_.reverse = true;
  } else if (code == 8) {
    pen_.concealed = true;
  }
  // 4 (underline) has no form on a colour adapter; other codes are not known.
}

// The order matters: bright applies after the swap, so it lifts the colour actually drawn (reverse
// alone gives 70h, with bright 78h), and concealed comes last to override bright.
void AnsiInterpreter::ApplyPen() {
  const std::uint8_t background = pen_.reverse ? pen_.foreground : pen_.background;
  std::uint8_t foreground = pen_.reverse ? pen_.background : pen_.foreground;
  if (pen_.bright) foreground |= 0x08;
  if (pen_.concealed) foreground = background;
  // The background stays within 0..7, leaving bit 7 to blink: blinking bright yellow on blue is
  // 80h, 10h and 0Eh, together 9Eh.
  attr_ = static_cast<std::uint8_t>((pen_.blink ? 0x80 : 0) | (background << 4) | foreground);
}

// Unlike CursorPosition, a row past the bottom is clamped rather than ignored.
void AnsiInterpreter::MoveCursor(int row, int column) {
  row_ = std::clamp(row, 1, kScreenRows);
  column_ = std::clamp(column, 1, kScreenColumns);
}

}  // namespace fizz
