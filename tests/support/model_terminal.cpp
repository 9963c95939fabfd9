/*
 * Turns the bytes a door sends into screen cells. Feed passes CP437 bytes straight to Draw, while
 * UTF-8 bytes are first gathered into a character and mapped to its CP437 cell. Draw feeds the
 * interpreter and watches for cursor report requests, whose answers wait until TakeAnswers empties
 * them.
 */
#include "support/model_terminal.h"

#include <optional>

#include "platform/os/cp437.h"

namespace fizz::testing {

namespace {

constexpr std::string_view kReportRequest = "\x1B[6n";
constexpr std::uint8_t kNoGlyph = '?';

}  // namespace

ModelTerminal::ModelTerminal(AnsiInterpreter::Profile profile, Reads reads, bool answers_reports)
    : interpreter_(screen_, profile), reads_(reads), answers_reports_(answers_reports) {}

void ModelTerminal::Feed(std::string_view bytes) {
  for (const char ch : bytes) {
    const auto byte = static_cast<std::uint8_t>(ch);
    if (reads_ == Reads::Utf8) {
      FeedUtf8(byte);
    } else {
      Draw(byte);
    }
  }
}

std::string ModelTerminal::TakeAnswers() {
  std::string answers;
  answers.swap(answers_);
  return answers;
}

bool ModelTerminal::Shows(const std::string& text) const {
  for (int row = 1; row <= kScreenRows; ++row) {
    if (RowShows(row, text)) return true;
  }
  return false;
}

std::string ModelTerminal::Text() const {
  std::string rows;
  for (int row = 1; row <= kScreenRows; ++row) rows += Row(row) + "\n";
  return rows;
}

// Enough of UTF-8 for what a door sends: one- to three-byte characters.
void ModelTerminal::FeedUtf8(std::uint8_t byte) {
  if (continuations_left_ > 0 && (byte & 0xC0) == 0x80) {
    // Each continuation adds six bits: E2 94 80 goes from 2 to 0x94 to 0x2500, a horizontal line.
    code_ = (code_ << 6) | (byte & 0x3F);
    if (--continuations_left_ == 0) {
      const std::optional<std::uint8_t> cell = Cp437ByteFor(code_);
      Draw(cell ? *cell : kNoGlyph);
    }
    return;
  }
  // A new lead byte drops an unfinished character without drawing it.
  continuations_left_ = 0;
  if (byte < 0x80) {
    Draw(byte);
  } else if ((byte & 0xE0) == 0xC0) {
    continuations_left_ = 1;
    code_ = byte & 0x1F;
  } else if ((byte & 0xF0) == 0xE0) {
    continuations_left_ = 2;
    code_ = byte & 0x0F;
  } else {
    // Stray continuation bytes and four-byte leads end here.
    Draw(kNoGlyph);
  }
}

void ModelTerminal::Draw(std::uint8_t byte) {
  interpreter_.Feed(byte);
  if (!answers_reports_) return;
  recent_.push_back(static_cast<char>(byte));
  // A sliding window of four bytes finds a request even when it is split between Feed calls.
  if (recent_.size() > kReportRequest.size()) recent_.erase(0, 1);
  if (recent_ == kReportRequest) {
    answers_ += "\x1B[" + std::to_string(interpreter_.Row()) + ";" + std::to_string(interpreter_.Column()) + "R";
  }
}

}  // namespace fizz::testing
