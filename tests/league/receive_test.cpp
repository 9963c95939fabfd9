// Packets in the inbound: the good ones taken into the league file, every
// bad one set aside with its reason and the league file left as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "league/bso.h"
#include "league/league.h"
#include "league/league_file.h"
#include "league/packet.h"
#include "league_fixture.h"

namespace fizz::testing {
namespace {

using league::Standing;

// Bravo's last standing taken, sequence 500, as the league file has it.
std::string TakenBefore() {
  league::LeagueFile file;
  // This board's own last sequence sent. Taking packets must carry it over unchanged, or the
  // numbers of later standings could start again below it.
  file.sent = 77;
  file.boards[{1, 1, 2, 0}] = LeagueFixture::Bravo(500);
  return league::LeagueFileText(file);
}

// In the fixture the member 1:1/n has the key of seed n, and this board has seed 1. A seed that
// does not fit the standing's board therefore makes a forged packet.
std::string Signed(const Standing& standing, std::uint8_t seed) {
  return league::SignedPacket(standing, SeedOf(seed));
}

// One way for a packet to be bad and the reason the log must give. The bytes come from a function,
// so the packet is signed when the test runs and not while the cases are listed. The test calls it
// twice and compares the results, so it must return the same bytes both times.
struct BadPacket {
  const char* name;
  std::function<std::string()> bytes;
  std::string reason;
  // GoogleTest finds this by its name and prints the case's name with it, in place of a dump of
  // the struct's raw bytes.
  friend void PrintTo(const BadPacket& c, std::ostream* os) { *os << c.name; }
};

std::vector<BadPacket> BadPackets() {
  return {
      {"WrongLeague",
       [] {
         // Signed with Bravo's right key, so the league id is the one thing wrong.
         Standing s = LeagueFixture::Bravo();
         s.leagueId = "OTHER";
         return Signed(s, 2);
       },
       "of another league (OTHER)"},
      {"NotAMember",
       [] {
         Standing s = LeagueFixture::Bravo();
         // The packet is signed with the key of seed 9, but no member has this address, so there
         // is no key to check it with.
         s.board = {1, 1, 9, 0};
         return Signed(s, 9);
       },
       "not from a member (1:1/9)"},
      {"BadSignature",
       [] {
         std::string bytes = Signed(LeagueFixture::Bravo(), 2);
         // Money stands in the packet as plain cents, so changing the first digit turns 4321 into
         // 9321 and leaves the layout intact. Only the signature can tell.
         bytes[bytes.find("4321")] = '9';  // the money raised after signing
         return bytes;
       },
       "the signature is not 1:1/2's"},
      {"AnotherMembersSignature", [] { return Signed(LeagueFixture::Bravo(), 3); }, "the signature is not 1:1/2's"},
      {"LowerSequence", [] { return Signed(LeagueFixture::Bravo(400), 2); },
       "sequence 400 is not above 500, the last taken from that board"},
      {"SameSequenceAgain", [] { return Signed(LeagueFixture::Bravo(500), 2); },
       "sequence 500 is not above 500, the last taken from that board"},
      {"FutureMonth",
       [] {
         Standing s = LeagueFixture::Bravo();
         // One month after the fixture's December 2026.
         s.month = {2027, 1};
         return Signed(s, 2);
       },
       "of a month to come (2027-01)"},
      {"MonthGone",
       [] {
         Standing s = LeagueFixture::Bravo();
         // Two months back. November, one month back, is still taken, as
         // LastMonthsPacketIsTakenButShowsNoMore shows.
         s.month = {2026, 10};
         return Signed(s, 2);
       },
       "of a month gone (2026-10)"},
      {"CutFile",
       [] {
         const std::string bytes = Signed(LeagueFixture::Bravo(), 2);
         return bytes.substr(0, bytes.size() / 2);
       },
       "cut short inside a line"},
      {"CutAtALineEnd",
       [] { return league::PacketBody(LeagueFixture::Bravo()); },
       "cut short before its Signature line"},
      {"OneMegabyte", [] { return Signed(LeagueFixture::Bravo(), 2) + std::string(1 << 20, 'x'); },
       "larger than 4096 bytes"},
      {"ControlCharactersInAName",
       [] {
         Standing s = LeagueFixture::Bravo();
         // The sequence ESC [2J clears the screen on an ANSI terminal, and this name would be
         // shown to callers in the bulletins.
         s.entries[0].name = "Bob\x1b[2JSmith";
         return Signed(s, 2);
       },
       "a control character in a name or date"},
      {"MoneyBeyondAnySeason",
       [] {
         Standing s = LeagueFixture::Bravo();
         // The smallest 64-bit value has no positive counterpart, so code that negates it to print
         // or compare would overflow.
         s.entries[0].money = INT64_MIN;
         return Signed(s, 2);
       },
       "a score's money is beyond any season's"},
      {"AnotherVersion",
       [] {
         std::string bytes = Signed(LeagueFixture::Bravo(), 2);
         // The first tab, 1 and newline are the version at the end of the header line. In its
         // place comes an escape sequence that sets a terminal's title; the expected reason says
         // "unknown" and does not repeat it.
         return bytes.replace(bytes.find("\t1\n"), 3, "\t\x1b]0;owned\x07\n");
       },
       "a packet of version unknown"},
      {"NotAPacket", [] { return std::string("PK\x03\x04 an archive\n"); },
       "no FIZZWELL-LEAGUE line where one belongs"},
  };
}

class BadPacketTest : public ::testing::TestWithParam<BadPacket> {};

TEST_P(BadPacketTest, IsSetAsideWithItsReasonAndTheLeagueFileStaysAsItWas) {
  LeagueFixture f;
  // Sequence 500 is already on file, which is what makes 400 and 500 too low and 600 acceptable.
  f.dir.Write("!FIZZ10.LEA", TakenBefore());
  // The file name is that of a good packet from Bravo in each case, so the verdict must come from
  // the content.
  const std::string name = league::SpoolName({1, 1, 2, 0}, 600);
  f.dir.Write("in/" + name, GetParam().bytes());

  const league::Received received = league::ReceivePackets(f.out, f.config, f.now);

  EXPECT_EQ(received.taken, 0);
  EXPECT_EQ(received.setAside, 1);
  EXPECT_EQ(f.dir.Read("!FIZZ10.LEA"), TakenBefore());
  EXPECT_FALSE(f.dir.Exists("in/" + name));
  // The file is kept byte for byte, even the one of a megabyte, so the sysop can look at what
  // came.
  EXPECT_EQ(f.dir.Read("league/bad/" + name), GetParam().bytes());
  const std::string log = f.dir.Read("league/LEAGUE.LOG");
  EXPECT_NE(log.find(name + " set aside as league/bad/" + name + ": " + GetParam().reason), std::string::npos) << log;
  // The first newline is also the last character: one packet leaves exactly one line in the log.
  EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
}

// The names become part of the test names, so they must be unique and hold just letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Packets, BadPacketTest, ::testing::ValuesIn(BadPackets()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReceiveTest, TakesAGoodPacketOnceAndWritesTheLeagueBulletins) {
  LeagueFixture f;
  f.config.textBulletin = "LEAGUE.TXT";
  f.config.ansiBulletin = "LEAGUE.ANS";
  f.dir.Write("!FIZZ10.LEA", TakenBefore());
  const std::string packet = Signed(LeagueFixture::Bravo(600), 2);
  const std::string name = league::SpoolName({1, 1, 2, 0}, 600);
  f.dir.Write("in/" + name, packet);
  f.dir.Write("in/00010001.PKT", "the tosser's mail");

  const league::Received received = league::ReceivePackets(f.out, f.config, f.now);
  EXPECT_EQ(received.taken, 1);
  EXPECT_TRUE(received.notes.empty());
  EXPECT_FALSE(f.dir.Exists("in/" + name));
  // Mail for the tosser shares the inbound and must still be there afterwards.
  EXPECT_TRUE(f.dir.Exists("in/00010001.PKT"));
  const std::optional<league::LeagueFile> file = league::ParseLeagueFile(f.dir.Read("!FIZZ10.LEA"));
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->sent, 77);
  EXPECT_EQ(file->boards.at({1, 1, 2, 0}).sequence, 600);
  const std::string bulletin = f.dir.Read("LEAGUE.TXT");
  EXPECT_NE(bulletin.find("Bob Smith              Bravo BBS              $43.21"), std::string::npos) << bulletin;
  // The sequence ESC [1;37;40m is bright white on black, which opens the line of the first place.
  EXPECT_NE(f.dir.Read("LEAGUE.ANS").find("\x1b[1;37;40m      1.  Bob Smith"), std::string::npos);

  // The same packet delivered again, twice, changes nothing; the second
  // copy set aside does not take the first one's place.
  const std::string taken = f.dir.Read("!FIZZ10.LEA");
  for (int again = 0; again < 2; ++again) {
    f.dir.Write("in/" + name, packet);
    // Sequence 600 is on file by now, and 600 is not above 600, so the repeat is refused like the
    // bad ones.
    EXPECT_EQ(league::ReceivePackets(f.out, f.config, f.now).setAside, 1);
  }
  EXPECT_EQ(f.dir.Read("!FIZZ10.LEA"), taken);
  EXPECT_TRUE(f.dir.Exists("league/bad/" + name));
  EXPECT_TRUE(f.dir.Exists("league/bad/" + name + ".1"));
}

// Two boards' names may meet; the mailer keeps the second file as NAME.1.
TEST(ReceiveTest, TakesTheMailersSecondFileOfOneName) {
  LeagueFixture f;
  const std::string name = league::SpoolName({1, 1, 2, 0}, 600);
  // Charlie's standing reaches the inbound under Bravo's file name. Taking both shows that the
  // sender is read from the signed content and not from the name.
  Standing charlie = LeagueFixture::Bravo(600);
  charlie.board = {1, 1, 3, 0};
  charlie.boardName = "Charlie BBS";
  f.dir.Write("in/" + name, Signed(LeagueFixture::Bravo(600), 2));
  f.dir.Write("in/" + name + ".1", Signed(charlie, 3));

  const league::Received received = league::ReceivePackets(f.out, f.config, f.now);
  EXPECT_EQ(received.taken, 2);
  EXPECT_FALSE(f.dir.Exists("in/" + name + ".1"));
  const std::optional<league::LeagueFile> file = league::ParseLeagueFile(f.dir.Read("!FIZZ10.LEA"));
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->boards.at({1, 1, 3, 0}).boardName, "Charlie BBS");
}

// A hub's file echo brings each board its own standing back too.
TEST(ReceiveTest, ThisBoardsOwnStandingComingBackIsRemovedQuietly) {
  LeagueFixture f;
  Standing own = LeagueFixture::Bravo(600);
  own.board = {1, 1, 1, 0};
  own.boardName = "Alpha BBS";
  const std::string name = league::SpoolName({1, 1, 1, 0}, 600);
  f.dir.Write("in/" + name, Signed(own, 1));

  league::Received received = league::ReceivePackets(f.out, f.config, f.now);
  // It counts neither as taken nor as bad, and below neither a league file nor a log is started
  // for it.
  EXPECT_EQ(received.taken, 0);
  EXPECT_EQ(received.setAside, 0);
  EXPECT_TRUE(received.notes.empty());
  EXPECT_FALSE(f.dir.Exists("in/" + name));
  EXPECT_FALSE(f.dir.Exists("!FIZZ10.LEA"));
  EXPECT_FALSE(f.dir.Exists("league/LEAGUE.LOG"));

  // One that only claims this board's address is set aside.
  f.dir.Write("in/" + name, Signed(own, 2));
  // The address alone is not enough to be removed quietly: the signature must be this board's too,
  // and here it is Bravo's.
  received = league::ReceivePackets(f.out, f.config, f.now);
  EXPECT_EQ(received.setAside, 1);
  EXPECT_NE(f.dir.Read("league/LEAGUE.LOG").find("from this board's address, but not signed by its key"),
            std::string::npos);
}

TEST(ReceiveTest, LastMonthsPacketIsTakenButShowsNoMore) {
  LeagueFixture f;
  Standing november = LeagueFixture::Bravo(600);
  // Mail can cross the turn of a month, so a packet of the month before is accepted. RankLeague
  // then passes over it, and as the local table is empty too, no entry is left.
  november.month = {2026, 11};
  f.dir.Write("in/" + league::SpoolName({1, 1, 2, 0}, 600), Signed(november, 2));
  EXPECT_EQ(league::ReceivePackets(f.out, f.config, f.now).taken, 1);
  EXPECT_TRUE(league::CurrentLeagueTable(f.out, f.config, f.now).empty());
}

}  // namespace
}  // namespace fizz::testing
