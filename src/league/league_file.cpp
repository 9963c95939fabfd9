/*
 * Writes the league's saved state as lines of fields and reads it back. The header and the last
 * sequence sent come first, then a Board line for each board with its score lines after it. A
 * score line does not name its board, so its place in the file decides whose it is. Reading is all
 * or nothing: one line that cannot be parsed refuses the whole file.
 */
#include "league/league_file.h"

#include <vector>

#include "league/text_fields.h"

namespace fizz::league {

namespace {

constexpr std::string_view kHeader = "FIZZWELL-LEAGUE-FILE";
constexpr std::string_view kVersion = "1";

// The range is checked in 64 bits before the narrowing, so a huge number is refused rather than
// wrapped.
std::optional<int> SmallNumber(std::string_view text) {
  const std::optional<std::int64_t> number = WholeNumber(text);
  if (!number || *number < 0 || *number > 9999) return std::nullopt;
  return static_cast<int>(*number);
}

// Board, address, month's year and number, sequence, name.
std::optional<Standing> ParseBoard(const std::vector<std::string_view>& fields) {
  // Nothing is returned both for another kind of line and for a faulty Board line; ParseLeagueFile
  // then tries either as a score.
  if (fields.size() != 6 || fields[0] != "Board") return std::nullopt;
  const std::optional<FtnAddress> address = ParseFtnAddress(fields[1]);
  const std::optional<int> year = SmallNumber(fields[2]);
  const std::optional<int> month = SmallNumber(fields[3]);
  const std::optional<std::int64_t> sequence = WholeNumber(fields[4]);
  if (!address || !year || !month || !sequence || !Printable(fields[5])) return std::nullopt;
  // The league id is not stored in the file, so it stays unset here; the entries come from the
  // lines that follow.
  Standing standing;
  standing.board = *address;
  standing.month = {*year, *month};
  standing.sequence = *sequence;
  standing.boardName = std::string(fields[5]);
  return standing;
}

}  // namespace

std::string LeagueFileText(const LeagueFile& file) {
  std::string text = FieldLine({kHeader, kVersion});
  text += FieldLine({"Sent", std::to_string(file.sent)});
  // The map is ordered by address, so the same standings are written in the same order each time.
  for (const auto& [address, standing] : file.boards) {
    text += FieldLine({"Board", AddressText(address), std::to_string(standing.month.year),
                       std::to_string(standing.month.month), std::to_string(standing.sequence), standing.boardName});
    for (const HighScoreEntry& entry : standing.entries) text += ScoreLine(entry);
  }
  return text;
}

std::optional<LeagueFile> ParseLeagueFile(std::string_view text) {
  LeagueFile file;
  // A file not yet there reaches this as empty text, so a new league starts with sent 0 and no
  // boards.
  if (text.empty()) return file;
  const TextLines split = SplitLines(text);
  // A last line without its LF means the text was cut short.
  if (!split.endsWithLf || split.lines.size() < 2) return std::nullopt;
  if (Fields(split.lines[0]) != std::vector<std::string_view>{kHeader, kVersion}) return std::nullopt;
  const std::vector<std::string_view> sent = Fields(split.lines[1]);
  if (sent.size() != 2 || sent[0] != "Sent" || !WholeNumber(sent[1])) return std::nullopt;
  file.sent = *WholeNumber(sent[1]);
  Standing* current = nullptr;
  for (std::size_t i = 2; i < split.lines.size(); ++i) {
    const std::vector<std::string_view> fields = Fields(split.lines[i]);
    if (const std::optional<Standing> board = ParseBoard(fields)) {
      // The pointer stays good as more boards are added, because a std::map does not move its
      // elements. A repeated address replaces the earlier standing and its entries.
      current = &(file.boards[board->board] = *board);
      continue;
    }
    std::string why;
    const std::optional<HighScoreEntry> entry = ParseScore(fields, why);
    // A score before the first Board line has no owner and refuses the file.
    if (!entry || current == nullptr) return std::nullopt;
    current->entries.push_back(*entry);
  }
  return file;
}

}  // namespace fizz::league
