// This board's standing sent: signed, one copy per member in the spool and
// attached in the member's BSO attach list under its busy flag.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "league/bso.h"
#include "league/league.h"
#include "league/league_file.h"
#include "league/packet.h"
#include "league_fixture.h"
#include "platform/os/files.h"
#include "scores/high_scores.h"

namespace fizz::testing {
namespace {

namespace fs = std::filesystem;

// The config gives its directories relative to the game directory, but the attach lists hold full
// paths, which hold good from whatever directory the mailer runs in.
std::string Absolute(const LeagueFixture& f, const std::string& name) { return (f.dir.path() / name).string(); }

// SendStanding is not handed the table, so it has to be saved on disk first. A second call
// overwrites the same entry, which leaves one player in the table. Month 12 matches the fixture's
// clock.
void SaveTableWith(LeagueFixture& f, const std::string& name, Cents money) {
  f.table.tableMonth = "12";
  f.table.entries[1] = {name, money, "12-26-26"};
  SaveHighScores(f.out, f.table);
}

TEST(SendTest, SignsTheTableAndAttachesACopyForEachMember) {
  LeagueFixture f;
  // Delta is a point in another zone, which brings in both the zone's own outbound and the .pnt
  // directory: 5020 is 139c, node 7 is 0007 and point 3 is 00000003.
  f.config.members.push_back({{2, 5020, 7, 3}, signing::PublicKeyOf(SeedOf(4)), "Delta"});
  SaveTableWith(f, "Jane Doe", 1221);

  EXPECT_TRUE(league::SendStanding(f.out, f.config, f.now).empty());

  // No league file exists yet, so the last sequence counts as 0 and the number comes from the
  // clock.
  const std::int64_t sequence = league::NextSequence(0, f.now);
  const std::string name = league::SpoolName({1, 1, 1, 0}, sequence);
  const std::string copy = "league/spool/1.1.2.0/" + name;
  // In a BSO attach list ^ tells the mailer to delete the file once it is sent. That is why each
  // member has a copy of its own: with a shared one, the first delivery would take it from the
  // others.
  EXPECT_EQ(f.dir.Read("outb/00010002.flo"), "^" + Absolute(f, copy) + "\n");
  EXPECT_EQ(f.dir.Read("outb/00010003.flo"), "^" + Absolute(f, "league/spool/1.1.3.0/" + name) + "\n");
  EXPECT_EQ(f.dir.Read("outb.002/139c0007.pnt/00000003.flo"),
            "^" + Absolute(f, "league/spool/2.5020.7.3/" + name) + "\n");
  // The busy flag must be down again, or the mailer would go on holding back this member's mail.
  EXPECT_FALSE(f.dir.Exists("outb/00010002.bsy"));

  const std::variant<league::Packet, std::string> packet = league::ParsePacket(f.dir.Read(copy));
  ASSERT_TRUE(std::holds_alternative<league::Packet>(packet)) << std::get<std::string>(packet);
  const league::Packet& read = std::get<league::Packet>(packet);
  EXPECT_TRUE(signing::Verify(signing::PublicKeyOf(SeedOf(1)), read.body, read.signature));
  EXPECT_EQ(read.standing.sequence, sequence);
  EXPECT_EQ(read.standing.month, (league::LeagueMonth{2026, 12}));
  EXPECT_EQ(read.standing.boardName, "Alpha BBS");
  ASSERT_EQ(read.standing.entries.size(), 1u);
  EXPECT_EQ(read.standing.entries[0].name, "Jane Doe");
  EXPECT_EQ(read.standing.entries[0].money, 1221);
  // The sequence is recorded in the league file, from which the next standing's number must grow.
  EXPECT_EQ(league::ParseLeagueFile(f.dir.Read("!FIZZ10.LEA"))->sent, sequence);
}

// A visit begun on December 31st ranks its season in December's table; sent
// after midnight, the standing is still December's.
TEST(SendTest, TheStandingIsOfTheTablesMonthNotTheClocks) {
  LeagueFixture f;
  SaveTableWith(f, "Jane Doe", 1221);
  EXPECT_TRUE(league::SendStanding(f.out, f.config, {2027, 1, 1, 0, 5, 0, 0}).empty());
  // The file name follows the clock, already in January, while the month inside follows the table:
  // 12 is later than January, so it is December 2026.
  const std::string name = league::SpoolName({1, 1, 1, 0}, league::NextSequence(0, {2027, 1, 1, 0, 5, 0, 0}));
  const auto packet = league::ParsePacket(f.dir.Read("league/spool/1.1.2.0/" + name));
  ASSERT_TRUE(std::holds_alternative<league::Packet>(packet)) << std::get<std::string>(packet);
  EXPECT_EQ(std::get<league::Packet>(packet).standing.month, (league::LeagueMonth{2026, 12}));
}

TEST(SendTest, ANewerStandingTakesTheOlderOnesPlaceAndLeavesTheMailersLines) {
  LeagueFixture f;
  SaveTableWith(f, "Jane Doe", 1221);
  // A line of the mailer's own, which has to outlast both rewrites of the list.
  f.dir.Write("outb/00010002.flo", "^/var/spool/ftn/out/00010002.pkt\n");
  league::SendStanding(f.out, f.config, f.now);
  const std::string first = league::SpoolName({1, 1, 1, 0}, league::NextSequence(0, f.now));

  SaveTableWith(f, "Ann Lee", 2000);
  league::SendStanding(f.out, f.config, f.now);  // the same second: the sequence still grows
  // The league file now holds the number the clock gives, so the next is that plus one.
  const std::string second = league::SpoolName({1, 1, 1, 0}, league::NextSequence(0, f.now) + 1);

  // The first standing's line is replaced, not added to; its copy goes from the spool as well, so
  // the list names no missing file.
  EXPECT_EQ(f.dir.Read("outb/00010002.flo"),
            "^/var/spool/ftn/out/00010002.pkt\n^" + Absolute(f, "league/spool/1.1.2.0/" + second) + "\n");
  EXPECT_FALSE(f.dir.Exists("league/spool/1.1.2.0/" + first));
  EXPECT_NE(f.dir.Read("league/spool/1.1.2.0/" + second).find("Ann Lee"), std::string::npos);
}

// binkd, running as another user of a shared group, refuses an attach list
// it cannot write ("cannot open: Permission denied") and sends nothing; the
// mailer's exec hook, merging as that user, must rewrite the league file.
TEST(SendTest, TheSharedFilesAreGroupWritableInAGroupWritableDirectory) {
  LeagueFixture f;
  SaveTableWith(f, "Jane Doe", 1221);
  // Keeps the permission bits alone, without the file type and the setgid bit, and gives 0 when
  // the file cannot be read.
  const auto mode_of = [&](const std::string& name) {
    struct stat st {};
    return stat((f.dir.path() / name).c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
  };
  // On Linux the setgid bit in 02775 makes new files take the directory's group, the usual way to
  // share an outbound.
  ASSERT_EQ(chmod((f.dir.path() / "outb").c_str(), 02775), 0);
  ASSERT_EQ(chmod(f.dir.path().c_str(), 0775), 0);
  league::SendStanding(f.out, f.config, f.now);
  EXPECT_NE(mode_of("outb/00010002.flo") & S_IWGRP, 0u);
  EXPECT_NE(mode_of("!FIZZ10.LEA") & S_IWGRP, 0u);

  // Where the directory is the sysop's alone, so is the list.
  ASSERT_EQ(chmod((f.dir.path() / "outb").c_str(), 0755), 0);
  // Removed so that the next send has to create the list anew under the directory's new mode.
  fs::remove(f.dir.path() / "outb/00010002.flo");
  SaveTableWith(f, "Ann Lee", 2000);
  league::SendStanding(f.out, f.config, f.now);
  EXPECT_EQ(mode_of("outb/00010002.flo") & S_IWGRP, 0u);
}

TEST(SendTest, ABusyMemberGetsTheStandingAtTheNextSave) {
  LeagueFixture f;
  SaveTableWith(f, "Jane Doe", 1221);
  // Stands for a mailer in session with Bravo. While the flag is up the list must not be touched,
  // and the flag is not this program's to remove.
  f.dir.Write("outb/00010002.bsy", "");
  f.dir.Write("outb/00010002.flo", "^/var/spool/ftn/out/00010002.pkt\n");

  const std::vector<std::string> notes = league::SendStanding(f.out, f.config, f.now);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "outb/00010002.bsy is up: the standing goes to 1:1/2 at the next save");
  EXPECT_EQ(f.dir.Read("outb/00010002.flo"), "^/var/spool/ftn/out/00010002.pkt\n");
  EXPECT_TRUE(f.dir.Exists("outb/00010002.bsy"));
  // One busy member does not hold up the others: Charlie's list is written at once.
  EXPECT_TRUE(f.dir.Exists("outb/00010003.flo"));

  fs::remove(f.dir.path() / "outb/00010002.bsy");
  league::SendStanding(f.out, f.config, f.now);
  // The first try used up a number though Bravo got nothing, so this one is a step higher. Bravo's
  // spool then holds the newest standing alone.
  const std::string newest = league::SpoolName({1, 1, 1, 0}, league::NextSequence(0, f.now) + 1);
  EXPECT_EQ(files::FileNames("league/spool/1.1.2.0"), std::vector<std::string>{newest});
  EXPECT_NE(f.dir.Read("outb/00010002.flo").find(newest), std::string::npos);
}

TEST(SendTest, WithAHubOnlyTheHubGetsTheStanding) {
  LeagueFixture f;
  // Node 100 is 0064 in hex. The hub need not be listed as a member.
  f.config.hub = league::FtnAddress{1, 1, 100, 0};
  SaveTableWith(f, "Jane Doe", 1221);
  EXPECT_TRUE(league::SendStanding(f.out, f.config, f.now).empty());
  EXPECT_TRUE(f.dir.Exists("outb/00010064.flo"));
  EXPECT_FALSE(f.dir.Exists("outb/00010002.flo"));
  EXPECT_FALSE(f.dir.Exists("league/spool/1.1.2.0"));
}

TEST(SendTest, WithoutItsKeyTheBoardSendsNothing) {
  LeagueFixture f;
  f.config.keyFile = "missing.key";
  const std::vector<std::string> notes = league::SendStanding(f.out, f.config, f.now);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "the key missing.key cannot be read: nothing is sent");
  EXPECT_FALSE(f.dir.Exists("outb/00010002.flo"));
  // No league file is written, so a failed try uses up no sequence number.
  EXPECT_FALSE(f.dir.Exists("!FIZZ10.LEA"));
}

// Something that is not a lock file where the lock belongs: the lock is not
// taken, and neither sending nor receiving writes the league file unlocked.
TEST(SendTest, WithoutTheLockTheLeagueFileIsLeftAlone) {
  LeagueFixture f;
  SaveTableWith(f, "Jane Doe", 1221);
  // A directory cannot be opened for writing as a lock file would be, so the lock fails whatever
  // user runs the test.
  fs::create_directory(f.dir.path() / "!FIZZ10.LLK");
  f.dir.Write("in/" + league::SpoolName({1, 1, 2, 0}, 600), league::SignedPacket(LeagueFixture::Bravo(), SeedOf(2)));
  const std::string note = "!FIZZ10.LLK cannot be locked: the league waits for the next try";

  EXPECT_EQ(league::SendStanding(f.out, f.config, f.now), std::vector<std::string>{note});
  EXPECT_EQ(league::ReceivePackets(f.out, f.config, f.now).notes, std::vector<std::string>{note});
  EXPECT_FALSE(f.dir.Exists("!FIZZ10.LEA"));
  EXPECT_FALSE(f.dir.Exists("outb/00010002.flo"));
  // The packet stays in the inbound, neither taken nor set aside, so a later try can still take
  // it.
  EXPECT_TRUE(f.dir.Exists("in/" + league::SpoolName({1, 1, 2, 0}, 600)));
}

}  // namespace
}  // namespace fizz::testing
