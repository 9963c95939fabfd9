#include "platform/line/caller_charset.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/line/charset_probe.h"
#include "platform/line/descriptor_line.h"
#include "platform/line/utf8_translation.h"
#include "platform/os/ascii.h"
#include "platform/os/clock.h"
#include "platform/os/descriptor_wait.h"
#include "platform/os/environment.h"

namespace fizz {

namespace {

bool ClientNamesCp437Terminal(const Line& line) {
  const std::optional<std::string> type = line.TerminalType();
  return type && NamesCp437Terminal(*type);
}

// Waits until fd has the event or the time is up; false on time-out, an end
// signal or a failed poll.
bool WaitUntil(int fd, short event, std::int64_t deadline_ms) {
  const std::int64_t left_ms = std::max<std::int64_t>(0, deadline_ms - MonotonicNowMs());
  return WaitFor(fd, event, static_cast<int>(left_ms)) == Wait::Ready;
}

bool SendWithin(Line& line, std::string_view bytes, std::int64_t deadline_ms) {
  while (!bytes.empty()) {
    const Line::Result sent = line.Send(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (sent.status == Line::Status::Closed) return false;
    bytes.remove_prefix(sent.bytes);
    if (sent.bytes == 0 && !WaitUntil(line.SendHandle(), POLLOUT, deadline_ms)) return false;
  }
  return true;
}

struct Answer {
  Charset charset = Charset::Cp437;
  std::string typed;  // bytes the caller sent meanwhile that were not answers
};

// Asks the terminal on the line which character set it reads.
Answer AskTerminal(Line& line) {
  const std::int64_t start_ms = MonotonicNowMs();
  const std::int64_t deadline_ms = start_ms + CharsetProbe::kAnswerWaitMs;
  CharsetProbe probe(start_ms);
  Answer answer;
  if (!SendWithin(line, CharsetProbe::Question(), deadline_ms)) return answer;
  std::array<std::uint8_t, 256> chunk{};
  std::string after;  // what came behind the deciding answer
  CharsetProbe::Result result = probe.Idle(MonotonicNowMs());
  while (result.status == CharsetProbe::Status::Asking) {
    if (ClientNamesCp437Terminal(line)) {
      result = probe.Known(Charset::Cp437);
      break;
    }
    if (!WaitUntil(line.ReceiveHandle(), POLLIN, deadline_ms)) {
      result = probe.Idle(deadline_ms);
      break;
    }
    const Line::Result got = line.Receive(chunk);
    if (got.status == Line::Status::Closed) return answer;
    for (std::size_t i = 0; i < got.bytes; ++i) {
      if (result.status == CharsetProbe::Status::Decided) {
        after.push_back(static_cast<char>(chunk[i]));
      } else {
        result = probe.Feed(chunk[i], MonotonicNowMs());
      }
    }
    if (result.status == CharsetProbe::Status::Asking) result = probe.Idle(MonotonicNowMs());
  }
  SendWithin(line, result.erase, MonotonicNowMs() + CharsetProbe::kAnswerWaitMs);
  answer.charset = result.charset;
  answer.typed = probe.Typed() + after;
  return answer;
}

// The caller's line with what the caller typed during the probe read first
// and, for a UTF-8 terminal, both directions translated: CP437 to UTF-8 out,
// UTF-8 to CP437 in.
class CallerCharsetLine final : public Line {
 public:
  CallerCharsetLine(std::unique_ptr<Line> line, Charset charset, std::string typed)
      : line_(std::move(line)), utf8_(charset == Charset::Utf8), typed_(std::move(typed)) {}

  Result Receive(std::span<std::uint8_t> into) override {
    std::size_t raw = std::min(typed_.size(), into.size());
    std::copy_n(typed_.begin(), raw, into.begin());
    typed_.erase(0, raw);
    Status status = Status::Ok;
    if (raw < into.size()) {
      const Result got = line_->Receive(into.subspan(raw));
      raw += got.bytes;
      status = got.status;
    }
    if (raw == 0) return {status, 0};
    return {Status::Ok, utf8_ ? ReadKeys(into.first(raw)) : raw};
  }

  // A byte counts as sent once all of its UTF-8 form has gone; when only part
  // of it went, the rest goes first on the next send, which begins with the
  // same byte again.
  Result Send(std::span<const std::uint8_t> bytes) override {
    if (!utf8_) return line_->Send(bytes);
    std::string out;
    std::vector<std::size_t> ends;  // where the UTF-8 of each byte ends in out
    ends.reserve(bytes.size());
    for (const std::uint8_t byte : bytes) {
      AppendUtf8ForCaller(out, byte);
      ends.push_back(out.size());
    }
    const Result sent = line_->Send(
        std::span(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()).subspan(partly_sent_));
    if (sent.status == Status::Closed) return sent;
    const std::size_t gone = partly_sent_ + sent.bytes;
    const std::size_t whole = static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), gone) - ends.begin());
    partly_sent_ = gone - (whole == 0 ? 0 : ends[whole - 1]);
    return {whole == 0 ? sent.status : Status::Ok, whole};
  }

  int ReceiveHandle() const override { return line_->ReceiveHandle(); }
  int SendHandle() const override { return line_->SendHandle(); }
  bool ReceivesOnSocket() const override { return line_->ReceivesOnSocket(); }
  void HangUp() override { line_->HangUp(); }

 private:
  // Reads the bytes in place as keys; never more keys than bytes.
  std::size_t ReadKeys(std::span<std::uint8_t> bytes) {
    std::size_t keys = 0;
    for (const std::uint8_t byte : bytes) {
      const Utf8KeyReader::Result read = reader_.Feed(byte);
      if (read.status == Utf8KeyReader::Status::Key) bytes[keys++] = read.key;
    }
    return keys;
  }

  std::unique_ptr<Line> line_;
  bool utf8_ = false;
  std::string typed_;
  Utf8KeyReader reader_;
  std::size_t partly_sent_ = 0;  // bytes of the first unsent byte's UTF-8 already gone
};

}  // namespace

CharsetSetting CharsetSettingFor(const Environment& environment, int port) {
  const std::optional<std::string> value =
      environment.Get("FOSSIL_COM" + std::to_string(port + 1) + "_CHARSET");
  if (!value) return CharsetSetting::Default;
  const std::string lower = AsciiLower(*value);
  if (lower == "cp437") return CharsetSetting::Cp437;
  if (lower == "utf8" || lower == "utf-8") return CharsetSetting::Utf8;
  if (lower == "auto") return CharsetSetting::Auto;
  return CharsetSetting::Default;
}

std::unique_ptr<Line> InCallerCharset(std::unique_ptr<Line> line, CharsetSetting setting) {
  if (!line) return line;
  if (setting == CharsetSetting::Default) {
    setting = line->ReceivesOnSocket() ? CharsetSetting::Auto : CharsetSetting::Cp437;
  }
  if (setting == CharsetSetting::Auto && ClientNamesCp437Terminal(*line)) setting = CharsetSetting::Cp437;
  switch (setting) {
    case CharsetSetting::Cp437:
    case CharsetSetting::Default:
      return line;
    case CharsetSetting::Utf8:
      return std::make_unique<CallerCharsetLine>(std::move(line), Charset::Utf8, "");
    case CharsetSetting::Auto:
      break;
  }
  Answer answer = AskTerminal(*line);
  if (answer.charset == Charset::Cp437 && answer.typed.empty()) return line;
  return std::make_unique<CallerCharsetLine>(std::move(line), answer.charset, std::move(answer.typed));
}

}  // namespace fizz
