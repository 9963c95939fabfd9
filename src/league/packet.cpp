/*
 * Writes a board's standing as a signed text packet, and takes one in again in two stages.
 * ParsePacket checks form alone: the size, the fixed order of lines, the range of each value and
 * the shape of the signature. PacketFault then judges the parsed packet against the configuration,
 * the standings already taken and the current month, and it is here that the signature is
 * verified. Until PacketFault returns nothing, a parsed packet proves nothing about its sender.
 * Neither stage changes the league's file.
 */
#include "league/packet.h"

#include <algorithm>
#include <vector>

#include "league/text_fields.h"

namespace fizz::league {

namespace {

constexpr std::string_view kHeader = "FIZZWELL-LEAGUE";
constexpr std::string_view kVersion = "1";
constexpr std::size_t kLongestVersionShown = 8;
constexpr std::string_view kSignature = "Signature";

// For messages only: March 2024 reads 2024-03 here, while the packet's Month line carries the two
// numbers apart and without the zero.
std::string MonthText(LeagueMonth month) {
  return std::to_string(month.year) + "-" + (month.month < 10 ? "0" : "") + std::to_string(month.month);
}

// Reads the lines in their fixed order; each step sets why when it fails.
class PacketReader {
 public:
  // Keeps a reference, so the vector of lines must outlive the reader.
  explicit PacketReader(const std::vector<std::string_view>& lines) : lines_(lines) {}

  // The chain stops at the first step that fails, so Why() gives that step's reason. The standing
  // may then be partly filled and must not be used.
  bool Read(Standing& standing) {
    return Header() && League(standing) && Board(standing) && Month(standing) && Sequence(standing) &&
           Scores(standing);
  }
  std::size_t At() const { return at_; }
  const std::string& Why() const { return why_; }

 private:
  // The next line's fields when its keyword is the one given and it has count fields.
  std::optional<std::vector<std::string_view>> Next(std::string_view keyword, std::size_t count) {
    if (at_ >= lines_.size()) {
      Fail("cut short before its " + std::string(keyword) + " line");
      return std::nullopt;
    }
    std::vector<std::string_view> fields = Fields(lines_[at_]);
    // The count is tested before fields[0], and a match lets the caller index every field below
    // count without further tests.
    if (fields.size() != count || fields[0] != keyword) {
      Fail("no " + std::string(keyword) + " line where one belongs");
      return std::nullopt;
    }
    // Moves on only after a match, so At() ends up at the first line that was not consumed.
    ++at_;
    return fields;
  }
  // Returns false so that a step can set its reason and fail in one statement.
  bool Fail(std::string why) {
    why_ = std::move(why);
    return false;
  }

  bool Header() {
    // When Next fails it has already set the reason, so the steps add their own only if they did
    // get fields.
    const auto fields = Next(kHeader, 2);
    // The reason goes to the logs and the sysop's terminal: the packet's own
    // bytes only when they are a short printable word.
    if (fields && (*fields)[1] != kVersion) {
      const std::string_view version = (*fields)[1];
      const bool shown = Printable(version) && version.size() <= kLongestVersionShown;
      return Fail("a packet of version " + (shown ? std::string(version) : std::string("unknown")));
    }
    return fields.has_value();
  }
  bool League(Standing& standing) {
    const auto fields = Next("League", 2);
    // Whole, never cut: a longer id cut to length could pass for this league's.
    if (fields && !IsLeagueId((*fields)[1])) return Fail("the league id is not 1 to 8 letters and digits");
    if (fields) standing.leagueId = std::string((*fields)[1]);
    return fields.has_value();
  }
  bool Board(Standing& standing) {
    const auto fields = Next("Board", 3);
    if (!fields) return false;
    const std::optional<FtnAddress> address = ParseFtnAddress((*fields)[1]);
    if (!address) return Fail("the board's address is not zone:net/node[.point]");
    // The whole name is tested before it is cut, so a control character beyond the cut still
    // refuses the packet.
    if (!Printable((*fields)[2])) return Fail("a control character in the board's name");
    standing.board = *address;
    standing.boardName = Cut((*fields)[2], kBoardNameLength);
    return true;
  }
  bool Month(Standing& standing) {
    const auto fields = Next("Month", 3);
    if (!fields) return false;
    const std::optional<std::int64_t> year = WholeNumber((*fields)[1]);
    const std::optional<std::int64_t> month = WholeNumber((*fields)[2]);
    // The range is tested on the 64-bit values, before they are narrowed to int below. Leading
    // zeros do no harm: 03 reads as 3.
    if (!year || !month || *year < 1 || *year > 9999 || *month < 1 || *month > 12) {
      return Fail("the month is not a year and a month 1 to 12");
    }
    standing.month = {static_cast<int>(*year), static_cast<int>(*month)};
    return true;
  }
  bool Sequence(Standing& standing) {
    const auto fields = Next("Sequence", 2);
    if (!fields) return false;
    const std::optional<std::int64_t> sequence = WholeNumber((*fields)[1]);
    // Zero is refused, so a sequence read from a packet is always above the default of a Standing.
    if (!sequence || *sequence < 1) return Fail("the sequence is not a number above 0");
    standing.sequence = *sequence;
    return true;
  }
  bool Scores(Standing& standing) {
    // Score lines may be absent. The first line that is not one ends the loop and is left to
    // ParsePacket, so a misspelt Score keyword is reported there as a missing Signature line.
    while (at_ < lines_.size() && lines_[at_].starts_with("Score\t")) {
      // Tested before the line is parsed: with ten entries held, an eleventh Score line fails
      // whatever it contains.
      if (standing.entries.size() == static_cast<std::size_t>(kTableEntries)) return Fail("more than ten scores");
      std::string why;
      const std::optional<HighScoreEntry> entry = ParseScore(Fields(lines_[at_]), why);
      if (!entry) return Fail(why);
      standing.entries.push_back(*entry);
      ++at_;
    }
    return true;
  }

  const std::vector<std::string_view>& lines_;
  std::size_t at_ = 0;
  std::string why_;
};

}  // namespace

// The lines must come in the order PacketReader::Read expects. The signature covers this exact
// text, so a change to a separator or a number's form changes what is signed.
std::string PacketBody(const Standing& standing) {
  std::string text = FieldLine({kHeader, kVersion});
  text += FieldLine({"League", standing.leagueId});
  text += FieldLine({"Board", AddressText(standing.board), standing.boardName});
  text += FieldLine({"Month", std::to_string(standing.month.year), std::to_string(standing.month.month)});
  text += FieldLine({"Sequence", std::to_string(standing.sequence)});
  for (const HighScoreEntry& entry : standing.entries) text += ScoreLine(entry);
  return text;
}

// Signs the very string it sends, the last LF of the body included; the Signature line itself is
// not covered.
std::string SignedPacket(const Standing& standing, const signing::Seed& seed) {
  const std::string body = PacketBody(standing);
  return body + FieldLine({kSignature, HexText(signing::Sign(seed, body))});
}

std::variant<Packet, std::string> ParsePacket(std::string_view bytes) {
  // Tested first, so an oversized input is refused before any splitting or copying.
  if (bytes.size() > kLargestPacket) return "larger than " + std::to_string(kLargestPacket) + " bytes";
  // The lines are views into bytes, not copies, which is what lets the start of the Signature line
  // be turned into an offset below. The body is then taken as received, since one rebuilt from the
  // fields could differ, for instance by a CR that SplitLines drops.
  const TextLines split = SplitLines(bytes);
  // Empty input passes this test, as it has no unfinished line, and fails in the reader for want
  // of a header.
  if (!split.endsWithLf) return std::string("cut short inside a line");
  Packet packet;
  PacketReader reader(split.lines);
  if (!reader.Read(packet.standing)) return reader.Why();
  const std::size_t at = reader.At();
  if (at >= split.lines.size()) return std::string("cut short before its Signature line");
  const std::vector<std::string_view> fields = Fields(split.lines[at]);
  if (fields.size() != 2 || fields[0] != kSignature) return std::string("no Signature line where one belongs");
  // Two digits a byte: the 128 digits give the 64 bytes of an Ed25519 signature.
  const std::optional<std::vector<std::uint8_t>> signature = HexBytes(fields[1], packet.signature.size());
  if (!signature) return std::string("the signature is not 128 hex digits");
  // Anything after the Signature line would lie outside the signed part, so it is refused, even an
  // empty line.
  if (at + 1 != split.lines.size()) return std::string("lines after its Signature line");
  std::copy(signature->begin(), signature->end(), packet.signature.begin());
  // The signed part ends where the Signature line starts.
  packet.body = std::string(bytes.substr(0, static_cast<std::size_t>(split.lines[at].data() - bytes.data())));
  return packet;
}

std::optional<std::string> PacketFault(const Packet& packet, const LeagueConfig& config, const LeagueFile& file,
                                       LeagueMonth today) {
  const Standing& standing = packet.standing;
  // The order counts: the member must be found before its key can be used, and the month and
  // sequence are judged only once the signature shows that this member sent them.
  if (standing.leagueId != config.id) return "of another league (" + standing.leagueId + ")";
  const Member* member = MemberAt(config, standing.board);
  if (member == nullptr) return "not from a member (" + AddressText(standing.board) + ")";
  if (!signing::Verify(member->key, packet.body, packet.signature)) {
    return "the signature is not " + AddressText(standing.board) + "'s";
  }
  if (standing.month > today) return "of a month to come (" + MonthText(standing.month) + ")";
  // In January 2024 a standing of December 2023 is still taken, and one of November 2023 is not.
  if (standing.month < MonthBefore(today)) return "of a month gone (" + MonthText(standing.month) + ")";
  const auto taken = file.boards.find(standing.board);
  // A board with no standing yet may start at any sequence. An equal number is refused too, so a
  // packet delivered again after it was taken is not taken twice.
  if (taken != file.boards.end() && standing.sequence <= taken->second.sequence) {
    return "sequence " + std::to_string(standing.sequence) + " is not above " +
           std::to_string(taken->second.sequence) + ", the last taken from that board";
  }
  return std::nullopt;
}

}  // namespace fizz::league
