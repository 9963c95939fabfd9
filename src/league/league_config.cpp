/*
 * Turns the text of LEAGUE.CFG into a LeagueConfig, or into the first fault found, and converts
 * signing keys to and from their text. ParseLeagueConfig splits the text into lines and hands each
 * keyword with its values to a Reader, which fills the one config in place. Checks that need the
 * whole file, for missing keywords and this board's own Member line, run after the last line. The
 * remaining functions look up members, choose where standings go, and write the key file and
 * Member line in the form the parsers here accept.
 */
#include "league/league_config.h"

#include <algorithm>
#include <map>

#include "league/text_fields.h"
#include "platform/os/ascii.h"

namespace fizz::league {

namespace {

constexpr std::string_view kBlanks = " \t";

// Returns a view into the caller's text, not a copy. For "  ab " the start is 2 and the last
// non-blank is 3, so the length is 3 + 1 - 2 = 2.
std::string_view Trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kBlanks) + 1 - start);
}

// The first word and the rest of the text after it, trimmed.
std::pair<std::string_view, std::string_view> FirstWord(std::string_view text) {
  text = Trimmed(text);
  const std::size_t blank = text.find_first_of(kBlanks);
  if (blank == std::string_view::npos) return {text, {}};
  return {text.substr(0, blank), Trimmed(text.substr(blank))};
}

// A name as the league shows it: printable, cut to its length.
std::optional<std::string> NameOf(std::string_view text, std::size_t length) {
  // The whole text must be printable, even the part that the cut would drop.
  if (text.empty() || !Printable(text)) return std::nullopt;
  return Cut(text, length);
}

// Applies lines to a config owned by the caller, which must outlive the reader. After a fault the
// config may be half filled, so ParseLeagueConfig returns the error in its place.
class Reader {
 public:
  explicit Reader(LeagueConfig& config) : config_(config) {}

  // Reads one line's values; empty text when they are good, else what is wrong.
  std::string Line(std::string_view keyword, std::string_view values) {
    const std::string key = AsciiUpper(keyword);
    // Marked before the values are checked; that does no harm, as a fault in them ends the parse
    // before Missing is asked. A single-value keyword given again replaces the earlier value.
    seen_[key] = true;
    if (key == "LEAGUE") return League(values);
    if (key == "BOARD") return Board(values);
    if (key == "OUTBOUND") return Path(values, config_.outbound);
    if (key == "INBOUND") return Path(values, config_.inbound);
    if (key == "KEY") return Path(values, config_.keyFile);
    if (key == "MEMBER") return AddMember(values);
    if (key == "BULLETINS") return Bulletins(values);
    if (key == "HUB") return Hub(values);
    return "unknown keyword " + std::string(keyword);
  }

  // The keywords every league file needs.
  std::string Missing() const {
    for (const char* key : {"LEAGUE", "BOARD", "OUTBOUND", "INBOUND", "KEY"}) {
      if (!seen_.contains(key)) return std::string("no ") + key + " line";
    }
    return {};
  }

  // Every board's file may list every board; this one's own line is left out.
  void DropThisBoard() {
    // Must wait until every line is read, since the Board line may come after the Member lines.
    // Without it a board with no hub would send its standing to itself.
    std::erase_if(config_.members, [&](const Member& m) { return m.address == config_.board; });
  }

 private:
  std::string League(std::string_view values) {
    const auto [id, name] = FirstWord(values);
    if (!IsLeagueId(id)) return "League needs an id of at most 8 letters and digits";
    const std::optional<std::string> named = NameOf(name, kLeagueNameLength);
    if (!named) return "League needs a name after its id";
    config_.id = AsciiUpper(id);
    config_.name = *named;
    return {};
  }

  std::string Board(std::string_view values) {
    const auto [address, name] = FirstWord(values);
    const std::optional<FtnAddress> parsed = ParseFtnAddress(address);
    if (!parsed) return "Board needs an address zone:net/node[.point]";
    const std::optional<std::string> named = NameOf(name, kBoardNameLength);
    if (!named) return "Board needs a name after its address";
    config_.board = *parsed;
    config_.boardName = *named;
    return {};
  }

  // Takes the rest of the line as one path, so blanks inside it are kept.
  static std::string Path(std::string_view values, std::string& into) {
    if (values.empty()) return "a path is missing";
    into = std::string(values);
    return {};
  }

  std::string AddMember(std::string_view values) {
    const auto [address, rest] = FirstWord(values);
    const auto [key, name] = FirstWord(rest);
    Member member;
    const std::optional<FtnAddress> parsed = ParseFtnAddress(address);
    if (!parsed) return "Member needs an address zone:net/node[.point]";
    // The size asked for is that of the key array, which the copy below relies on: 64 hex digits
    // make 32 bytes.
    const std::optional<std::vector<std::uint8_t>> bytes = HexBytes(key, member.key.size());
    if (!bytes) return "Member needs a public key of 64 hex digits after its address";
    const std::optional<std::string> named = NameOf(name, kBoardNameLength);
    if (!named) return "Member needs a name after its key";
    member.address = *parsed;
    std::copy(bytes->begin(), bytes->end(), member.key.begin());
    member.name = *named;
    // Addresses are compared as parsed. This board's own address is still in the list at this
    // point, so listing it twice is a fault too.
    if (MemberAt(config_, member.address) != nullptr) return "Member " + std::string(address) + " is listed twice";
    config_.members.push_back(member);
    return {};
  }

  std::string Hub(std::string_view values) {
    config_.hub = ParseFtnAddress(values);
    return config_.hub ? "" : "Hub needs an address zone:net/node[.point]";
  }

  std::string Bulletins(std::string_view values) {
    const auto [text, ansi] = FirstWord(values);
    // FirstWord leaves everything after the first path in ansi, so a third word shows up as its
    // second part: "a.txt b.ans c" gives "b.ans c" and then "c". These two paths therefore cannot
    // contain blanks.
    if (text.empty() || ansi.empty() || FirstWord(ansi).second.size() > 0) return "Bulletins needs two paths";
    config_.textBulletin = std::string(text);
    config_.ansiBulletin = std::string(ansi);
    return {};
  }

  LeagueConfig& config_;
  // Keys are in upper case, as Missing looks them up.
  std::map<std::string, bool> seen_;
};

}  // namespace

std::variant<LeagueConfig, ConfigError> ParseLeagueConfig(std::string_view text) {
  LeagueConfig config;
  Reader reader(config);
  const TextLines split = SplitLines(text);
  for (std::size_t i = 0; i < split.lines.size(); ++i) {
    const std::string_view line = Trimmed(split.lines[i]);
    // '#' counts only as the first non-blank character; later in a line it belongs to the value.
    if (line.empty() || line.front() == '#') continue;
    const auto [keyword, values] = FirstWord(line);
    const std::string wrong = reader.Line(keyword, values);
    // Blank and comment lines are counted too, so the number matches what an editor shows.
    if (!wrong.empty()) return ConfigError{"line " + std::to_string(i + 1) + ": " + wrong};
  }
  const std::string missing = reader.Missing();
  if (!missing.empty()) return ConfigError{missing};
  reader.DropThisBoard();
  return config;
}

bool IsLeagueId(std::string_view text) {
  // The ranges are spelled out, so the result does not depend on the locale.
  return !text.empty() && text.size() <= kLeagueIdLength && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

// Null when no member has the address. The pointer goes into config.members and is good only until
// that list changes.
const Member* MemberAt(const LeagueConfig& config, const FtnAddress& address) {
  for (const Member& member : config.members) {
    if (member.address == address) return &member;
  }
  return nullptr;
}

std::vector<FtnAddress> SendsTo(const LeagueConfig& config) {
  // The hub need not have a Member line of its own.
  if (config.hub) return {*config.hub};
  std::vector<FtnAddress> to;
  for (const Member& member : config.members) to.push_back(member.address);
  return to;
}

std::string KeyFileText(const signing::Seed& seed) { return HexText(seed) + "\n"; }

std::optional<signing::Seed> ParseKeyFile(std::string_view text) {
  const TextLines split = SplitLines(text);
  // A second line refuses the file, so a key with other text around it is not taken.
  if (split.lines.size() != 1) return std::nullopt;
  signing::Seed seed{};
  const std::optional<std::vector<std::uint8_t>> bytes = HexBytes(Trimmed(split.lines[0]), seed.size());
  if (!bytes) return std::nullopt;
  std::copy(bytes->begin(), bytes->end(), seed.begin());
  return seed;
}

// The order is the one AddMember reads: address, key, then the name, which comes last because it
// may contain blanks.
std::string MemberLine(std::string_view address, const signing::PublicKey& key, std::string_view name) {
  return "Member " + std::string(address) + " " + HexText(key) + " " + std::string(name);
}

}  // namespace fizz::league
