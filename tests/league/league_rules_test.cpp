// The league's rules on their own: LEAGUE.CFG, addresses, BSO names, spool
// names, the packet read back and the league table's ranking.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "league/bso.h"
#include "league/ftn_address.h"
#include "league/league_config.h"
#include "league/league_file.h"
#include "league/league_table.h"
#include "league/packet.h"
#include "league_fixture.h"

namespace fizz::testing {
namespace {

using league::FtnAddress;

// Two hex digits make one byte, so these 64 digits are a key of 32 bytes, each 0xAA. It serves for
// parsing alone; no signature is checked against it.
const std::string kBravoKey(64, 'a');

// The text mixes what sysops write: CRLF line ends, keywords in three casings, doubled spaces and
// a lower-case id that comes back as FIZZNET. A # at the start makes a comment line, but in "Alpha
// BBS #1" it belongs to the name.
TEST(LeagueConfigTest, ReadsEveryKeywordInAnyCase) {
  const std::string text =
      "# the Fizz league\r\n"
      "league fizznet  The Fizz League\r\n"
      "BOARD 1:1/1 Alpha BBS #1\r\n"
      "Outbound /var/spool/ftn/out\r\n"
      "Inbound  /var/spool/ftn/in\r\n"
      "Key /etc/fizz/alpha.key\r\n"
      "Member 1:1/1 " + std::string(64, 'b') + " Alpha BBS\r\n"
      "Member 2:5020/7.3 " + kBravoKey + " Bravo\r\n"
      "Bulletins /bbs/league.txt /bbs/league.ans\r\n"
      "Hub 1:1/100\r\n";
  const auto parsed = league::ParseLeagueConfig(text);
  // The message after << is evaluated only when the assertion fails. Otherwise std::get would
  // throw here, since a good parse holds no ConfigError.
  ASSERT_TRUE(std::holds_alternative<league::LeagueConfig>(parsed)) << std::get<league::ConfigError>(parsed).text;
  const league::LeagueConfig& config = std::get<league::LeagueConfig>(parsed);
  EXPECT_EQ(config.id, "FIZZNET");
  EXPECT_EQ(config.name, "The Fizz League");
  EXPECT_EQ(config.board, (FtnAddress{1, 1, 1, 0}));
  EXPECT_EQ(config.boardName, "Alpha BBS #1");
  EXPECT_EQ(config.outbound, "/var/spool/ftn/out");
  EXPECT_EQ(config.inbound, "/var/spool/ftn/in");
  EXPECT_EQ(config.keyFile, "/etc/fizz/alpha.key");
  ASSERT_EQ(config.members.size(), 1u);  // this board's own line is left out
  EXPECT_EQ(config.members[0].address, (FtnAddress{2, 5020, 7, 3}));
  EXPECT_EQ(config.members[0].key[0], 0xAA);
  EXPECT_EQ(config.members[0].name, "Bravo");
  EXPECT_EQ(config.textBulletin, "/bbs/league.txt");
  EXPECT_EQ(config.ansiBulletin, "/bbs/league.ans");
  // With a hub set, the standing goes to the hub alone, though Bravo is a member. The copy below
  // drops the hub and the same config then sends to its members directly.
  EXPECT_EQ(league::SendsTo(config), (std::vector<FtnAddress>{{1, 1, 100, 0}}));
  league::LeagueConfig mesh = config;
  mesh.hub.reset();
  EXPECT_EQ(league::SendsTo(mesh), (std::vector<FtnAddress>{{2, 5020, 7, 3}}));
}

TEST(LeagueConfigTest, SaysWhatIsWrongAndOnWhichLine) {
  const std::string base = "League FIZZ Fizz\nBoard 1:1/1 Alpha\nOutbound o\nInbound i\nKey k\n";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"League TOOLONGID9 Fizz\n", "line 1: League needs an id of at most 8 letters and digits"},
      {"League FIZZ\n", "line 1: League needs a name after its id"},
      {"Board 1/1 Alpha\n", "line 1: Board needs an address zone:net/node[.point]"},
      {"Board 1:1/1\n", "line 1: Board needs a name after its address"},
      {"Colour red\n", "line 1: unknown keyword Colour"},
      {base + "Member 1:1/2 abc Bravo\n", "line 6: Member needs a public key of 64 hex digits after its address"},
      {base + "Member 1:1/2 " + kBravoKey + " Bravo\nMember 1:1/2 " + kBravoKey + " Bravo\n",
       "line 7: Member 1:1/2 is listed twice"},
      {base + "Bulletins only-one\n", "line 6: Bulletins needs two paths"},
      {base + "Hub somewhere\n", "line 6: Hub needs an address zone:net/node[.point]"},
      {"League FIZZ Fizz\nBoard 1:1/1 Alpha\nOutbound o\nInbound i\n", "no KEY line"},
  };
  for (const auto& c : cases) {
    const auto parsed = league::ParseLeagueConfig(c.text);
    ASSERT_TRUE(std::holds_alternative<league::ConfigError>(parsed)) << c.text;
    EXPECT_EQ(std::get<league::ConfigError>(parsed).text, c.error) << c.text;
  }
}

// A node without a point has point 0, and AddressText leaves that 0 out again, so both forms
// survive the way there and back.
TEST(FtnAddressTest, ReadsNodesAndPointsAndNothingElse) {
  EXPECT_EQ(league::ParseFtnAddress("2:5020/999"), (FtnAddress{2, 5020, 999, 0}));
  EXPECT_EQ(league::ParseFtnAddress("2:5020/999.1"), (FtnAddress{2, 5020, 999, 1}));
  // Refused are missing parts, zone 0, a dot without a point, a domain suffix, a negative net and
  // a leading space. 99999 is more than the four hex digits of a BSO name can hold, which end at
  // 65535.
  for (const char* bad : {"", "2:5020", "2:5020/", "0:1/1", "2:5020/999.", "2:5020/999@fidonet", "2:-1/3",
                          "2:5020/99999", " 2:5020/999"}) {
    EXPECT_FALSE(league::ParseFtnAddress(bad).has_value()) << bad;
  }
  EXPECT_EQ(league::AddressText({2, 5020, 999, 1}), "2:5020/999.1");
  EXPECT_EQ(league::AddressText({2, 5020, 999, 0}), "2:5020/999");
}

// Net and node are written as four hex digits each: 5020 is 139c and 999 is 03e7, giving 139c03e7.
// A zone other than the home zone, here 1, adds its number to the outbound directory's name, as in
// /out.002. A point gets a file of its own in the node's .pnt directory, 12 becoming 0000000c.
TEST(BsoTest, NamesTheAttachListAndBusyFlagAsTheOutboundHasThem) {
  const struct {
    FtnAddress to;
    std::string flo;
    std::string bsy;
  } cases[] = {
      {{1, 1, 2, 0}, "/out/00010002.flo", "/out/00010002.bsy"},
      {{1, 5020, 999, 0}, "/out/139c03e7.flo", "/out/139c03e7.bsy"},
      {{2, 5020, 999, 0}, "/out.002/139c03e7.flo", "/out.002/139c03e7.bsy"},
      {{1, 5020, 999, 12}, "/out/139c03e7.pnt/0000000c.flo", "/out/139c03e7.pnt/0000000c.bsy"},
  };
  for (const auto& c : cases) {
    // The slash at the end of the outbound path must go before the zone is added, or zone 2 would
    // land in "/out/.002".
    const league::BsoNames names = league::BsoFor("/out/", 1, c.to);
    EXPECT_EQ(names.flo, c.flo);
    EXPECT_EQ(names.bsy, c.bsy);
  }
}

// The sequence 31536000 is 365 times 86400, a year's worth of seconds on the scale of
// NextSequence. Neighbouring sequences and neighbouring nodes must give different names, or one
// board's packet could take another's place in an inbound.
TEST(BsoTest, SpoolNamesAreEightThreeUniquePerSequenceAndOfTheirOwnPattern) {
  const std::string name = league::SpoolName({1, 1, 1, 0}, 31536000);
  EXPECT_EQ(name.size(), 12u);
  EXPECT_TRUE(name.ends_with(".FZL"));
  EXPECT_TRUE(league::IsSpoolName(name));
  EXPECT_NE(league::SpoolName({1, 1, 1, 0}, 31536001), name);
  EXPECT_NE(league::SpoolName({1, 1, 2, 0}, 31536000), name);
  // Names of one board sort as their sequences do, so a listing in name order is also in order of
  // sending.
  EXPECT_LT(league::SpoolName({1, 1, 1, 0}, 31536000), league::SpoolName({1, 1, 1, 0}, 31536001));
  // A name that passes here by mistake would make the league take a file meant for the tosser. The
  // last ones probe the number a mailer may add: one to five digits pass below, while an empty
  // number, a letter or six digits do not.
  for (const char* other : {"00010002.PKT", "12345678.TIC", "0001000a.mo0", "ABCDEFGH.FZ", "ABCDEFG-.FZL", "x.fzl",
                            "ABCDEFGH.FZ0", "ABCDEFGH.FZL.", "ABCDEFGH.FZL.x", "ABCDEFGH.FZL.123456", "ABCDEFGH.FZLX"}) {
    EXPECT_FALSE(league::IsSpoolName(other)) << other;
  }
  EXPECT_TRUE(league::IsSpoolName("abcdefgh.fzl"));
  EXPECT_TRUE(league::IsSpoolName("ABCDEFGH.FZL.1"));  // the mailer's second file of the name
  EXPECT_TRUE(league::IsSpoolName("ABCDEFGH.FZL.12345"));
}

// The sequence is the larger of the seconds since the start of 2026 and the last value plus one.
// At the start itself the clock gives 0, so 0 + 1 wins and the result is 1; a day and a second
// later the clock gives 86401. A last value ahead of the clock, such as 10'000'000'000, still
// grows by one, so a clock set back cannot repeat a number.
TEST(BsoTest, TheSequenceGrowsWithTheClockAndPastItsLastValue) {
  const ClockReading start{2026, 1, 1, 0, 0, 0, 0};
  EXPECT_EQ(league::NextSequence(0, start), 1);
  EXPECT_EQ(league::NextSequence(0, {2026, 1, 2, 0, 0, 1, 0}), 86401);
  EXPECT_EQ(league::NextSequence(0, {2027, 1, 1, 0, 0, 0, 0}), 365 * 86400);
  EXPECT_EQ(league::NextSequence(10'000'000'000, start), 10'000'000'001);
}

TEST(PacketTest, ReadsBackWhatItWritesAndTheSignatureCoversEveryOtherByte) {
  league::Standing standing = LeagueFixture::Bravo();
  // A second entry with negative money shows that the sign survives and that more than one score
  // is read.
  standing.entries.push_back({"Ann Lee", -50, "12-21-26"});
  const std::string bytes = league::SignedPacket(standing, SeedOf(2));
  const auto parsed = league::ParsePacket(bytes);
  ASSERT_TRUE(std::holds_alternative<league::Packet>(parsed)) << std::get<std::string>(parsed);
  const league::Packet& packet = std::get<league::Packet>(parsed);
  // The body written again from the parsed standing must equal the body received, so parsing loses
  // nothing that was signed.
  EXPECT_EQ(league::PacketBody(packet.standing), packet.body);
  // The signed part runs from the first byte up to the Signature line, which cannot cover itself.
  EXPECT_EQ(packet.body, bytes.substr(0, bytes.find("Signature\t")));
  EXPECT_EQ(packet.standing.entries[1].money, -50);
  EXPECT_TRUE(signing::Verify(signing::PublicKeyOf(SeedOf(2)), packet.body, packet.signature));
  EXPECT_LT(bytes.size(), 300u);
}

// The limits are 30 characters for a board name, 35 for a player and 8 for a date. The cut goes by
// length alone: "12-20-2026" becomes "12-20-20", not "12-20-26".
TEST(PacketTest, LongTextsAreCutToTheTablesLengths) {
  league::Standing standing = LeagueFixture::Bravo();
  standing.boardName = std::string(50, 'B');
  standing.entries[0] = {std::string(50, 'N'), 1, "12-20-2026"};
  const league::Standing read = std::get<league::Packet>(league::ParsePacket(league::SignedPacket(standing, SeedOf(2)))).standing;
  EXPECT_EQ(read.boardName, std::string(30, 'B'));
  EXPECT_EQ(read.entries[0].name, std::string(35, 'N'));
  EXPECT_EQ(read.entries[0].date, "12-20-20");
}

TEST(PacketTest, ALeagueIdLongerThanEightIsRefusedNotCut) {
  league::Standing standing = LeagueFixture::Bravo();
  standing.leagueId = "FIZZNET8X";  // cut to eight, it would pass for league FIZZNET8's
  const auto parsed = league::ParsePacket(league::SignedPacket(standing, SeedOf(2)));
  // On refusal the variant holds the reason as a string in place of a Packet.
  ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
  EXPECT_EQ(std::get<std::string>(parsed), "the league id is not 1 to 8 letters and digits");
}

// Old Timer and Left Over have more money than anyone else here, so if the month or the membership
// were not checked, they would head the table. What remains is 4321, 1500 and 100 cents, in that
// order.
TEST(LeagueTableTest, RanksThisBoardAndTheMembersOfThisMonth) {
  LeagueFixture f;
  HighScoreTable own;
  own.entries[1] = {"Jane Doe", 1500, "12-26-26"};
  own.entries[2] = {"Ann Lee", 100, "12-25-26"};
  league::LeagueFile file;
  file.boards[{1, 1, 2, 0}] = LeagueFixture::Bravo();  // 43.21
  league::Standing charlie{"FIZZNET", {1, 1, 3, 0}, "Charlie", {2026, 11}, 9, {{"Old Timer", 99999, "11-30-26"}}};
  file.boards[{1, 1, 3, 0}] = charlie;  // last month's
  league::Standing stranger{"FIZZNET", {1, 1, 9, 0}, "Gone", {2026, 12}, 9, {{"Left Over", 88888, "12-01-26"}}};
  file.boards[{1, 1, 9, 0}] = stranger;  // no longer a member
  const std::vector<league::LeagueEntry> table = league::RankLeague(f.config, file, own, {2026, 12});
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].name, "Bob Smith");
  // The name comes from the standing itself; the config calls the same member just "Bravo".
  EXPECT_EQ(table[0].board, "Bravo BBS");
  EXPECT_EQ(table[1].name, "Jane Doe");
  EXPECT_EQ(table[1].board, "Alpha BBS");
  EXPECT_EQ(table[2].money, 100);
}

// The table stores a month without a year, so the year is worked out from today: a month later
// than today's must belong to last year. In January 2027, "12" gives December 2026 and " 3" March
// 2026, while "1" is the current month.
TEST(LeagueTableTest, ThisBoardsTableCountsOnlyForItsOwnMonth) {
  const struct {
    const char* tableMonth;
    league::LeagueMonth today;
    league::LeagueMonth of;
  } cases[] = {
      {"12", {2026, 12}, {2026, 12}},
      {"12", {2027, 1}, {2026, 12}},  // December's, read in January
      {" 3", {2027, 1}, {2026, 3}},
      {"1", {2027, 1}, {2027, 1}},
      {"", {2027, 1}, {2027, 1}},  // unknown: the month given
  };
  for (const auto& c : cases) {
    HighScoreTable table;
    table.tableMonth = c.tableMonth;
    EXPECT_EQ(league::TableMonth(table, c.today), c.of) << c.tableMonth;
  }

  // Jane's table is of November, so she is left out of December's ranking although the table is
  // this board's own.
  LeagueFixture f;
  HighScoreTable november;
  november.tableMonth = "11";
  november.entries[1] = {"Jane Doe", 1500, "11-30-26"};
  league::LeagueFile file;
  file.boards[{1, 1, 2, 0}] = LeagueFixture::Bravo();
  const std::vector<league::LeagueEntry> table = league::RankLeague(f.config, file, november, {2026, 12});
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].name, "Bob Smith");
}

TEST(LeagueFileTest, ReadsBackWhatItWritesAndRefusesWhatIsNotWhole) {
  league::LeagueFile file;
  file.sent = 42;
  file.boards[{1, 1, 2, 0}] = LeagueFixture::Bravo();
  const std::string text = league::LeagueFileText(file);
  const std::optional<league::LeagueFile> read = league::ParseLeagueFile(text);
  ASSERT_TRUE(read.has_value());
  // Comparing the texts covers what the file stores without a need to compare the structures field
  // by field.
  EXPECT_EQ(league::LeagueFileText(*read), text);
  EXPECT_TRUE(league::ParseLeagueFile("").has_value());
  // One byte missing at the end is enough to refuse the file, while the empty text above is
  // accepted.
  EXPECT_FALSE(league::ParseLeagueFile(text.substr(0, text.size() - 1)).has_value());
  EXPECT_FALSE(league::ParseLeagueFile("FIZZWELL-LEAGUE-FILE\t2\nSent\t1\n").has_value());
}

}  // namespace
}  // namespace fizz::testing
