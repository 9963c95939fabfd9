/*
 * Turns the watch socket's lines into values and back, and a node into its socket name and back.
 * Received bytes go into WatchLineReader::Feed and leave Next as lines without their newline, the
 * form ParseWatchRequest and ParseVisitLine take; WatchLine, SizeLine and VisitLine build lines
 * with the newline on. The parsers take a line whole or not at all. Nothing here does input or
 * output, and between calls only the reader keeps state.
 */
#include "platform/console/watch_protocol.h"

#include <charconv>
#include <vector>

namespace fizz {

namespace {

constexpr std::string_view kSocketHead = "fizzwell-node";
constexpr std::string_view kSocketTail = ".sock";

bool Alphanumeric(char ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

bool AllDigits(std::string_view text) {
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

// Empty pieces are kept: "size 80x25" with a second space between the words gives three words, so
// the parser's count check refuses it.
std::vector<std::string_view> Split(std::string_view line, char separator) {
  std::vector<std::string_view> words;
  for (;;) {
    const std::size_t end = line.find(separator);
    words.push_back(line.substr(0, end));
    if (end == std::string_view::npos) return words;
    line.remove_prefix(end + 1);
  }
}

// The whole text must be a number in 1..max. from_chars reports overflow as an error, and the
// check of end refuses trailing text: "25x1" fails although 25 was read.
std::optional<int> Number(std::string_view text, int max) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < 1 || value > max) return std::nullopt;
  return value;
}

// COLUMNSxROWS into the request.
bool ReadSize(std::string_view text, WatchRequest& request) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  const std::optional<int> columns = Number(text.substr(0, x), kMaxWatchWindow);
  const std::optional<int> rows = Number(text.substr(x + 1), kMaxWatchWindow);
  if (!columns || !rows) return false;
  request.columns = *columns;
  request.rows = *rows;
  return true;
}

// A terminal type as terminfo names them; nothing that could be a path.
bool TerminalTypeName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  for (char ch : name) {
    if (!Alphanumeric(ch) && ch != '-' && ch != '_' && ch != '.' && ch != '+') return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> WatchSocketName(std::string_view node) {
  while (!node.empty() && node.front() == ' ') node.remove_prefix(1);
  while (!node.empty() && node.back() == ' ') node.remove_suffix(1);
  if (node.empty()) return std::nullopt;
  for (char ch : node) {
    if (!Alphanumeric(ch)) return std::nullopt;
  }
  // Only an all-digit node loses its zeros: "007" becomes "7" and "000" becomes "0", but "0A"
  // stays.
  if (AllDigits(node)) {
    while (node.size() > 1 && node.front() == '0') node.remove_prefix(1);
  }
  return std::string(kSocketHead) + std::string(node) + std::string(kSocketTail);
}

std::optional<std::string> NodeOfWatchSocket(std::string_view file_name) {
  if (!file_name.starts_with(kSocketHead) || !file_name.ends_with(kSocketTail)) return std::nullopt;
  file_name.remove_prefix(kSocketHead.size());
  file_name.remove_suffix(kSocketTail.size());
  // Building the name again admits only names WatchSocketName makes: "fizzwell-node01.sock" yields
  // "01", which builds "fizzwell-node1.sock", so it is refused.
  const std::optional<std::string> again = WatchSocketName(file_name);
  if (!again || *again != std::string(kSocketHead) + std::string(file_name) + std::string(kSocketTail)) {
    return std::nullopt;
  }
  return std::string(file_name);
}

// The size is read last, after the other words have fitted. "watch xterm 1 80x25" gives Watch with
// UTF-8, 80 columns and 25 rows; a line that fits no form stays Bad with default fields.
WatchRequest ParseWatchRequest(std::string_view line) {
  WatchRequest request;
  const std::vector<std::string_view> words = Split(line, ' ');
  if (words.size() == 1 && words[0] == "who") {
    request.kind = WatchRequest::Kind::Who;
  } else if (words.size() == 2 && words[0] == "size" && ReadSize(words[1], request)) {
    request.kind = WatchRequest::Kind::Size;
  } else if (words.size() == 4 && words[0] == "watch" && TerminalTypeName(words[1]) &&
             (words[2] == "0" || words[2] == "1") && ReadSize(words[3], request)) {
    request.kind = WatchRequest::Kind::Watch;
    request.terminal_type = std::string(words[1]);
    request.utf8 = words[2] == "1";
  }
  if (request.kind == WatchRequest::Kind::Bad) return WatchRequest{};
  return request;
}

std::string WatchLine(std::string_view terminal_type, bool utf8, int columns, int rows) {
  return "watch " + std::string(terminal_type) + (utf8 ? " 1 " : " 0 ") + std::to_string(columns) + "x" +
         std::to_string(rows) + "\n";
}

std::string SizeLine(int columns, int rows) {
  return "size " + std::to_string(columns) + "x" + std::to_string(rows) + "\n";
}

void WatchLineReader::Feed(std::string_view bytes) {
  if (spoilt_) return;
  buffer_.append(bytes);
  const std::size_t end = buffer_.find('\n');
  // The newline is not counted: 200 bytes pass, 201 spoil the stream. Without a newline the whole
  // buffer is measured, which bounds what an unfinished line can pile up.
  if ((end == std::string::npos ? buffer_.size() : end) > kMaxWatchLine) {
    spoilt_ = true;
    buffer_.clear();
  }
}

// Nothing comes back both for an unfinished line and for a spoilt stream; Spoilt() tells them
// apart. One Feed may bring several lines, so call this until it gives nothing.
std::optional<std::string> WatchLineReader::Next() {
  const std::size_t end = buffer_.find('\n');
  if (spoilt_ || end == std::string::npos) return std::nullopt;
  std::string line = buffer_.substr(0, end);
  buffer_.erase(0, end + 1);
  // What follows must be held to the same bound.
  Feed({});
  return line;
}

// The pair 0xC2 0x9B vanishes whole, while 0xC3 0x89 stays because its first byte is not 0xC2. The
// look back is at the kept text, so a control byte dropped between the two does not hide a pair.
std::string ShownText(std::string_view text) {
  std::string shown;
  for (char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7F) continue;
    // U+0080..U+009F are 0xC2 then 0x80..0x9F; the 0xC2 already kept goes.
    if (byte >= 0x80 && byte <= 0x9F && !shown.empty() && static_cast<unsigned char>(shown.back()) == 0xC2) {
      shown.pop_back();
      continue;
    }
    shown.push_back(ch);
  }
  return shown;
}

std::string VisitLine(const VisitSummary& visit) {
  return "visit " + visit.node + "\t" + visit.caller + "\t" + std::to_string(visit.minutes_left) + "\t" +
         visit.since + "\n";
}

std::optional<VisitSummary> ParseVisitLine(std::string_view line) {
  if (!line.starts_with("visit ")) return std::nullopt;
  line.remove_prefix(6);
  const std::vector<std::string_view> fields = Split(line, '\t');
  // An empty field still counts, but a tab inside a field makes a fifth and the line is refused.
  if (fields.size() != 4) return std::nullopt;
  int minutes = 0;
  const auto [end, error] = std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), minutes);
  if (error != std::errc{} || end != fields[2].data() + fields[2].size()) return std::nullopt;
  return VisitSummary{ShownText(fields[0]), ShownText(fields[1]), minutes, ShownText(fields[3])};
}

}  // namespace fizz
