#include "platform/console/ansi_interpreter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace fizz {

namespace {

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kEscape = 27;

// Longer parameter strings than this are no sequence a PC program sends; the
// whole sequence is then consumed and ignored.
constexpr std::size_t kMaxParameterBytes = 32;
constexpr int kMaxParameterValue = 9999;
constexpr int kTabWidth = 8;

// SGR colour digit to PC colour number (the PC keeps blue in bit 0, red in bit 2).
constexpr std::array<std::uint8_t, 8> kAnsiToPcColour = {0, 4, 2, 6, 1, 5, 3, 7};

bool IsParameterByte(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool IsIntermediateByte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool IsFinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// Splits "1;;37" into {1, 0, 37}; 0 stands for a missing parameter.
std::vector<int> ParseParameters(const std::string& text) {
  std::vector<int> values(1, 0);
  for (char ch : text) {
    if (ch == ';') {
      values.push_back(0);
    } else {
      int& value = values.back();
      value = std::min(value * 10 + (ch - '0'), kMaxParameterValue);
    }
  }
  return values;
}

bool OnlyDigitsAndSeparators(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char ch) { return ch == ';' || (ch >= '0' && ch <= '9'); });
}

}  // namespace

AnsiInterpreter::AnsiInterpreter(ScreenMemory& screen, Profile profile) : screen_(screen), profile_(profile) {}

void AnsiInterpreter::Feed(std::string_view bytes) {
  for (char ch : bytes) Feed(static_cast<std::uint8_t>(ch));
}

void AnsiInterpreter::Feed(std::uint8_t byte) {
  switch (state_) {
    case State::Ground:
      if (byte == kEscape) {
        state_ = State::Escape;
      } else if (byte < 0x20) {
        Control(byte);
      } else {
        Print(byte);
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
    params_.clear();
    discard_sequence_ = false;
  } else if (byte == kEscape) {
    // A second ESC starts over.
  } else if (byte >= 0x20 && byte <= 0x7E) {
    state_ = State::Ground;  // a two-byte escape: consumed
  } else {
    // Not a sequence: the stray ESC is dropped and the byte is itself.
    state_ = State::Ground;
    Feed(byte);
  }
}

void AnsiInterpreter::Csi(std::uint8_t byte) {
  if (IsParameterByte(byte)) {
    if (params_.size() < kMaxParameterBytes) {
      params_.push_back(static_cast<char>(byte));
    } else {
      discard_sequence_ = true;
    }
  } else if (IsIntermediateByte(byte)) {
    discard_sequence_ = true;
  } else if (IsFinalByte(byte)) {
    state_ = State::Ground;
    if (!discard_sequence_ && OnlyDigitsAndSeparators(params_)) Dispatch(static_cast<char>(byte));
  } else if (byte == kEscape) {
    state_ = State::Escape;
  } else {
    // A control or high byte breaks the sequence off and is itself.
    state_ = State::Ground;
    Feed(byte);
  }
}

void AnsiInterpreter::Control(std::uint8_t byte) {
  switch (byte) {
    case 0:
      return;
    case kBell:
      bell_ = true;
      return;
    case kBackspace:
      column_ = std::max(1, column_ - 1);
      return;
    case kTab:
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
  Print(byte);
}

void AnsiInterpreter::Print(std::uint8_t byte) {
  screen_.Put(row_, column_, {byte, attr_});
  if (++column_ > kScreenColumns) {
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
  std::memmove(bytes, bytes + kRowBytes, ScreenMemory::kBytes - kRowBytes);
  for (int column = 1; column <= kScreenColumns; ++column) screen_.Put(kScreenRows, column, {' ', attr_});
}

void AnsiInterpreter::ClearScreen() {
  screen_.Clear(attr_);
  row_ = 1;
  column_ = 1;
}

void AnsiInterpreter::EraseToEndOfLine() {
  for (int column = column_; column <= kScreenColumns; ++column) screen_.Put(row_, column, {' ', attr_});
}

void AnsiInterpreter::Dispatch(char final_byte) {
  const std::vector<int> params = ParseParameters(params_);
  const int first = params[0];
  const int count = std::max(1, first);
  switch (final_byte) {
    case 'H':
    case 'f':
      CursorPosition(first, params.size() > 1 ? params[1] : 0);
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
      for (int code : params) SelectGraphicRendition(code);
      ApplyPen();
      return;
    default:
      return;
  }
}

void AnsiInterpreter::CursorPosition(int row, int column) {
  row = std::max(1, row);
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

void AnsiInterpreter::ApplyPen() {
  const std::uint8_t background = pen_.reverse ? pen_.foreground : pen_.background;
  std::uint8_t foreground = pen_.reverse ? pen_.background : pen_.foreground;
  if (pen_.bright) foreground |= 0x08;
  if (pen_.concealed) foreground = background;
  attr_ = static_cast<std::uint8_t>((pen_.blink ? 0x80 : 0) | (background << 4) | foreground);
}

void AnsiInterpreter::MoveCursor(int row, int column) {
  row_ = std::clamp(row, 1, kScreenRows);
  column_ = std::clamp(column, 1, kScreenColumns);
}

bool AnsiInterpreter::BellRung() {
  const bool rung = bell_;
  bell_ = false;
  return rung;
}

}  // namespace fizz
