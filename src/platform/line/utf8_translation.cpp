#include "platform/line/utf8_translation.h"

#include <string_view>

#include "platform/os/cp437.h"

namespace fizz {

namespace {

constexpr std::uint8_t kFormFeed = 12;
constexpr std::string_view kClearAndHome = "\x1B[2J\x1B[H";

// The controls a BBS terminal acts on rather than drawing a glyph for.
bool IsTerminalControl(std::uint8_t byte) {
  switch (byte) {
    case 0:
    case 7:
    case 8:
    case 9:
    case 10:
    case 13:
    case 27:
      return true;
    default:
      return false;
  }
}

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

constexpr char32_t kLastCode = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

}  // namespace

void AppendUtf8ForCaller(std::string& out, std::uint8_t byte) {
  if (byte == kFormFeed) {
    out += kClearAndHome;
  } else if (IsTerminalControl(byte) || (byte >= 0x20 && byte < 0x7F)) {
    out.push_back(static_cast<char>(byte));
  } else {
    AppendUtf8(out, Cp437Glyph(byte));
  }
}

Utf8KeyReader::Result Utf8KeyReader::Feed(std::uint8_t byte) {
  if (continuations_left_ > 0 && IsContinuation(byte)) {
    code_ = (code_ << 6) | (byte & 0x3F);
    if (--continuations_left_ > 0) return {Status::Incomplete, 0};
    return Finish();
  }
  // A character broken off by anything but a continuation is dropped; the
  // byte that broke it in is read afresh.
  continuations_left_ = 0;
  return Start(byte);
}

Utf8KeyReader::Result Utf8KeyReader::Start(std::uint8_t byte) {
  if (byte < 0x80) return {Status::Key, byte};
  if (byte >= 0xC2 && byte <= 0xDF) {
    continuations_left_ = 1;
    code_ = byte & 0x1F;
    lowest_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    continuations_left_ = 2;
    code_ = byte & 0x0F;
    lowest_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    continuations_left_ = 3;
    code_ = byte & 0x07;
    lowest_ = 0x10000;
  } else {
    return {Status::Drop, 0};  // a stray continuation, C0, C1 or F5..FF
  }
  return {Status::Incomplete, 0};
}

Utf8KeyReader::Result Utf8KeyReader::Finish() const {
  if (code_ < lowest_ || code_ > kLastCode || (code_ >= kFirstSurrogate && code_ <= kLastSurrogate)) {
    return {Status::Drop, 0};
  }
  const std::optional<std::uint8_t> byte = Cp437ByteFor(code_);
  if (!byte || *byte < 0x80) return {Status::Drop, 0};
  return {Status::Key, *byte};
}

}  // namespace fizz
