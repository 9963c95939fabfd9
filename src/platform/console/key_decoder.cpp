/*
 * Runs a small state machine over terminal input, one item at a time. Feed first settles an escape
 * that has waited too long, then Decode passes the item to the handler for the current state, or
 * translates it directly when nothing is pending. The state and the time of the last escape or
 * sequence byte carry over between calls. When WaitLeftMs runs out without input the caller must
 * call Idle, or a lone ESC stays undelivered until the next Feed.
 */
#include "platform/console/key_decoder.h"

#include <algorithm>
#include <array>
#include <utility>

#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/os/cp437.h"

namespace fizz {

namespace {

constexpr std::uint32_t kEscape = 27;

// Curses key codes and the PC scan codes of the same keys.
const std::array<std::pair<int, std::uint8_t>, 22> kScanCodes = {{
    {KEY_F(1), 0x3B},  {KEY_F(2), 0x3C}, {KEY_F(3), 0x3D},  {KEY_F(4), 0x3E},  {KEY_F(5), 0x3F},
    {KEY_F(6), 0x40},  {KEY_F(7), 0x41}, {KEY_F(8), 0x42},  {KEY_F(9), 0x43},  {KEY_F(10), 0x44},
    {KEY_F(11), 0x85}, {KEY_F(12), 0x86},
    {KEY_UP, 0x48},    {KEY_DOWN, 0x50}, {KEY_LEFT, 0x4B},  {KEY_RIGHT, 0x4D}, {KEY_HOME, 0x47},
    {KEY_END, 0x4F},   {KEY_PPAGE, 0x49}, {KEY_NPAGE, 0x51}, {KEY_IC, 0x52},   {KEY_DC, 0x53},
}};

constexpr std::uint8_t kAltDScanCode = 0x20;

KeyDecoder::Result Keys(std::string keys) { return {KeyDecoder::Status::Keys, std::move(keys)}; }
// The braces make a two-byte string that keeps its leading NUL: KEY_UP gives 00h 48h.
KeyDecoder::Result Extended(std::uint8_t scan_code) { return Keys(std::string{'\0', static_cast<char>(scan_code)}); }
KeyDecoder::Result Key(std::uint8_t byte) { return Keys(std::string(1, static_cast<char>(byte))); }
KeyDecoder::Result Incomplete() { return {KeyDecoder::Status::Incomplete, {}}; }
KeyDecoder::Result Drop() { return {KeyDecoder::Status::Drop, {}}; }

KeyDecoder::Result CodeKey(int code) {
  if (code == KEY_ENTER) return Key('\r');
  if (code == KEY_BACKSPACE) return Key('\b');
  for (const auto& [curses_code, scan_code] : kScanCodes) {
    if (curses_code == code) return Extended(scan_code);
  }
  return Drop();
}

KeyDecoder::Result CharacterKey(std::uint32_t ch) {
  switch (ch) {
    case 0:
      return Drop();  // a NUL would read as the start of an extended key
    case '\n':
    case '\r':
      return Key('\r');
    case 8:
    case 127:
      return Key('\b');
    default:
      break;
  }
  if (ch < 0x80) return Key(static_cast<std::uint8_t>(ch));
  if (auto byte = Cp437ByteFor(static_cast<char32_t>(ch))) return Key(*byte);
  return Drop();
}

}  // namespace

KeyDecoder::Result KeyDecoder::Feed(TerminalInput input, std::int64_t now_ms) {
  std::string lone_escape;
  // An ESC at 1000 ms followed by "d" at 1050 has expired, so the keys are ESC and "d", not Alt-D.
  // An expired sequence leaves no key behind.
  if (state_ != State::Ready && Expired(now_ms)) {
    if (state_ == State::Escape) lone_escape.push_back(static_cast<char>(kEscape));
    state_ = State::Ready;
  }
  Result result = Decode(input, now_ms);
  if (lone_escape.empty()) return result;
  // The status is Keys even when Decode gave Incomplete: after a second ESC the first is delivered
  // here while state_ still holds the second.
  return Keys(lone_escape + result.keys);
}

KeyDecoder::Result KeyDecoder::Decode(TerminalInput input, std::int64_t now_ms) {
  switch (state_) {
    case State::Escape:
      return AfterEscape(input, now_ms);
    case State::Sequence:
      return InSequence(input, now_ms);
    case State::Ready:
      break;
  }
  if (input.kind == TerminalInput::Kind::KeyCode) return CodeKey(static_cast<int>(input.value));
  if (input.value == kEscape) {
    state_ = State::Escape;
    escape_at_ms_ = now_ms;
    return Incomplete();
  }
  return CharacterKey(input.value);
}

KeyDecoder::Result KeyDecoder::AfterEscape(TerminalInput input, std::int64_t now_ms) {
  const bool character = input.kind == TerminalInput::Kind::Character;
  if (character && input.value == kEscape) {
    escape_at_ms_ = now_ms;  // the first ESC was alone; the second waits in turn
    return Key(kEscape);
  }
  if (character && (input.value == '[' || input.value == 'O')) {
    // A key sequence curses did not know: swallow it whole.
    state_ = State::Sequence;
    escape_at_ms_ = now_ms;
    return Incomplete();
  }
  state_ = State::Ready;
  if (character && (input.value == 'd' || input.value == 'D')) return Extended(kAltDScanCode);
  return Drop();  // an Alt combination the PC keyboard has no use for here
}

KeyDecoder::Result KeyDecoder::InSequence(TerminalInput input, std::int64_t now_ms) {
  const bool character = input.kind == TerminalInput::Kind::Character;
  // Parameter and intermediate bytes continue the sequence, a final byte ends it.
  if (character && input.value >= 0x20 && input.value <= 0x3F) {
    // Each byte restarts the wait, so the limit applies to the gap between bytes, not to the whole
    // sequence.
    escape_at_ms_ = now_ms;
    return Incomplete();
  }
  // Ready has to be set before Decode is called below, which would otherwise come straight back
  // here. A key code, control character or new ESC breaks off the sequence and counts as fresh
  // input.
  state_ = State::Ready;
  if (character && input.value >= 0x40 && input.value <= 0x7E) return Drop();
  return Decode(input, now_ms);
}

KeyDecoder::Result KeyDecoder::Idle(std::int64_t now_ms) {
  if (state_ == State::Ready) return Drop();
  if (!Expired(now_ms)) return Incomplete();
  const bool lone_escape = state_ == State::Escape;
  state_ = State::Ready;
  return lone_escape ? Key(kEscape) : Drop();
}

std::int64_t KeyDecoder::WaitLeftMs(std::int64_t now_ms) const {
  if (state_ == State::Ready) return 0;
  // Never 0 while something is pending, since 0 means nothing waits and
  // CursesKeyboard::ReadTerminal would stop without calling Idle. At 60 ms the difference is -10
  // and the result 1.
  return std::max<std::int64_t>(1, kLoneEscapeMs - (now_ms - escape_at_ms_));
}

}  // namespace fizz
