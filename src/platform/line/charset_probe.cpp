#include "platform/line/charset_probe.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "platform/os/ascii.h"

namespace fizz {

namespace {

constexpr std::uint8_t kEscape = 27;
// The cursor saved, a cursor report, "é" in UTF-8, a cursor report. Both
// bytes of "é" are printable in CP437 and in Latin-1, so a terminal of either
// kind draws two cells for it rather than taking a byte as a control.
constexpr std::string_view kQuestion = "\x1B[s\x1B[6n\xC3\xA9\x1B[6n";
// With no report to go by, the saved cursor shows where the probe began.
constexpr std::string_view kEraseFromSaved = "\x1B[u\x1B[K";
constexpr std::size_t kMaxReportBytes = 16;  // "ESC[" 9999;9999 "R" and then some
// What the caller types meanwhile is kept as a FOSSIL's receive buffer keeps
// it: up to its size, the rest lost.
constexpr std::size_t kMaxTypedBytes = 4096;

// The names BBS terminal programs give as their telnet terminal type.
constexpr std::array<std::string_view, 8> kCp437Terminals = {
    "syncterm", "netrunner", "magiterm", "ansi-bbs", "ansi", "pcansi", "pc-ansi", "cp437",
};

std::optional<int> Number(std::string_view digits) {
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string_view CharsetProbe::Question() { return kQuestion; }

CharsetProbe::Result CharsetProbe::Feed(std::uint8_t byte, std::int64_t now_ms) {
  switch (state_) {
    case State::Ground:
      if (byte == kEscape) {
        state_ = State::Escape;
      } else {
        Keep(std::string(1, static_cast<char>(byte)));
      }
      break;
    case State::Escape:
      if (byte == '[') {
        state_ = State::Report;
        report_.clear();
      } else {
        // Not a report: the ESC was typed, and so is this byte.
        Keep("\x1B");
        state_ = State::Ground;
        return Feed(byte, now_ms);
      }
      break;
    case State::Report:
      InReport(byte);
      break;
  }
  return Idle(now_ms);
}

void CharsetProbe::InReport(std::uint8_t byte) {
  if (((byte >= '0' && byte <= '9') || byte == ';') && report_.size() < kMaxReportBytes) {
    report_.push_back(static_cast<char>(byte));
    return;
  }
  state_ = State::Ground;
  if (byte == 'R' && answered_ < 2) {
    const std::size_t split = report_.find(';');
    const std::optional<int> row =
        split == std::string::npos ? std::nullopt : Number(std::string_view(report_).substr(0, split));
    const std::optional<int> column =
        split == std::string::npos ? std::nullopt : Number(std::string_view(report_).substr(split + 1));
    if (row && column) {
      answers_[answered_++] = {*row, *column};
      return;
    }
  }
  // Some other sequence, such as a cursor key: the caller typed it.
  Keep("\x1B[" + report_ + static_cast<char>(byte));
}

void CharsetProbe::Keep(std::string_view typed) {
  typed_.append(typed.substr(0, kMaxTypedBytes - std::min(kMaxTypedBytes, typed_.size())));
}

CharsetProbe::Result CharsetProbe::Idle(std::int64_t now_ms) {
  if (answered_ < 2 && !Expired(now_ms)) return {};
  const Position& before = answers_[0];
  const Position& after = answers_[1];
  const bool moved_one = answered_ == 2 && after.row == before.row && after.column - before.column == 1;
  return Known(moved_one ? Charset::Utf8 : Charset::Cp437);
}

CharsetProbe::Result CharsetProbe::Known(Charset charset) const { return {Status::Decided, charset, Erase()}; }

std::string CharsetProbe::Erase() const {
  if (answered_ == 0) return std::string(kEraseFromSaved);
  const Position& before = answers_[0];
  return "\x1B[" + std::to_string(before.row) + ";" + std::to_string(before.column) + "H\x1B[K";
}

std::int64_t CharsetProbe::WaitLeftMs(std::int64_t now_ms) const {
  return std::max<std::int64_t>(0, start_ms_ + kAnswerWaitMs - now_ms);
}

std::string CharsetProbe::Typed() const {
  switch (state_) {
    case State::Escape:
      return typed_ + "\x1B";
    case State::Report:
      return typed_ + "\x1B[" + report_;
    case State::Ground:
      break;
  }
  return typed_;
}

bool NamesCp437Terminal(std::string_view terminal_type) {
  return std::find(kCp437Terminals.begin(), kCp437Terminals.end(), AsciiLower(terminal_type)) !=
         kCp437Terminals.end();
}

}  // namespace fizz
