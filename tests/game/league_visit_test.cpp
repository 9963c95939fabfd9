// The league in a visit: read at start-up, a new month's table sent, the
// packets waiting taken; with no LEAGUE.CFG, nothing of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/season_fixture.h"
#include "league/bso.h"
#include "league/league_config.h"
#include "league/league_file.h"
#include "league/packet.h"
#include "league/league_fixture.h"
#include "support/scratch_dir.h"

namespace fizz::testing {
namespace {

namespace fs = std::filesystem;

// The base and its game are built before dir, so files written here can be seen only by calls made
// after construction. The constructor leaves LEAGUE.CFG out, which lets a test do without it or
// write a faulty one.
struct LeagueGameFixture : SeasonFixture {
  LeagueGameFixture() {
    dir.Write("!FIZZ10.DAT", "");
    fs::create_directories(dir.path() / "outb");
    fs::create_directories(dir.path() / "in");
  }
  // This board is 1:1/1 and holds the key of seed 1. The other member, 1:1/2, is listed with the
  // public key of seed 2, so a packet from it has to be signed with seed 2.
  void WriteLeague() const {
    dir.Write("alpha.key", league::KeyFileText(SeedOf(1)));
    dir.Write("LEAGUE.CFG", "League FIZZNET Fizz League\nBoard 1:1/1 Alpha BBS\nOutbound outb\nInbound in\n"
                            "Key alpha.key\n" +
                                league::MemberLine("1:1/2", signing::PublicKeyOf(SeedOf(2)), "Bravo") + "\n");
  }
  ScratchDir dir;
};

TEST(LeagueInAVisitTest, ANewMonthIsSentAndWaitingPacketsAreTakenAtTheStart) {
  LeagueGameFixture f;
  f.WriteLeague();
  const ClockReading now = f.fake.clock.Now();
  league::Standing bravo = LeagueFixture::Bravo();
  bravo.month = {now.year, now.month};
  const std::string name = league::SpoolName(bravo.board, bravo.sequence);
  f.dir.Write("in/" + name, league::SignedPacket(bravo, SeedOf(2)));

  f.game.OpenLeague(true);

  ASSERT_TRUE(f.game.league.has_value());
  // The file is named after the receiving board 1:1/2: net 1 and node 2, four hex digits each.
  EXPECT_TRUE(f.dir.Exists("outb/00010002.flo"));
  EXPECT_FALSE(f.dir.Exists("in/" + name));
  const std::optional<league::LeagueFile> file = league::ParseLeagueFile(f.dir.Read("!FIZZ10.LEA"));
  ASSERT_TRUE(file.has_value());
  // A missing packet could also have been thrown away; the stored sequence shows that its standing
  // was taken in.
  EXPECT_EQ(file->boards.at(bravo.board).sequence, bravo.sequence);
  EXPECT_FALSE(f.dir.Exists("PROG_ERR.LOG"));
}

TEST(LeagueInAVisitTest, TheSameMonthSendsNothingAtTheStart) {
  LeagueGameFixture f;
  f.WriteLeague();
  f.game.OpenLeague(false);
  EXPECT_FALSE(f.dir.Exists("outb/00010002.flo"));
}

TEST(LeagueInAVisitTest, WithoutLeagueCfgNothingOfTheLeagueHappens) {
  LeagueGameFixture f;
  f.game.OpenLeague(true);
  f.game.SendLeagueStanding();
  f.game.ReceiveLeague();
  EXPECT_FALSE(f.game.league.has_value());
  // The fixture has already made outb, so the iterator can open it and a distance of 0 means
  // nothing was queued.
  EXPECT_EQ(std::distance(fs::directory_iterator(f.dir.path() / "outb"), fs::directory_iterator{}), 0);
  EXPECT_FALSE(f.dir.Exists("!FIZZ10.LEA"));
  EXPECT_FALSE(f.dir.Exists("league"));
}

TEST(LeagueInAVisitTest, ALeagueCfgThatDoesNotReadIsLoggedAndTheLeagueIsOff) {
  LeagueGameFixture f;
  // The line stops after the id, and the log has to name the file, the line and what is lacking.
  f.dir.Write("LEAGUE.CFG", "League FIZZNET\n");
  f.game.OpenLeague(true);
  EXPECT_FALSE(f.game.league.has_value());
  EXPECT_NE(f.dir.Read("PROG_ERR.LOG").find("LEAGUE.CFG, line 1: League needs a name after its id"), std::string::npos)
      << f.dir.Read("PROG_ERR.LOG");
}

}  // namespace
}  // namespace fizz::testing
