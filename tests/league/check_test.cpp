// What `fizzwell --check` says of the league: the key, the directories,
// the members and what waits in the inbound.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "league/bso.h"
#include "league/league.h"
#include "league/text_fields.h"
#include "league_fixture.h"

namespace fizz::testing {
namespace {

// Ends each line with a newline, so an expected text that ends in "\n" also proves that nothing
// follows it on its line.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(LeagueCheckTest, NamesTheKeyTheDirectoriesAndWhatWaits) {
  LeagueFixture f;
  ASSERT_EQ(chmod((f.dir.path() / "alpha.key").c_str(), 0600), 0);
  // The file is empty and still counts as one league packet, while the .PKT beside it does not:
  // waiting files are told apart by name, not by content.
  f.dir.Write("in/" + league::SpoolName({1, 1, 2, 0}, 600), "");
  f.dir.Write("in/00010001.PKT", "the tosser's mail");
  const std::string key = league::HexText(signing::PublicKeyOf(SeedOf(1)));

  const std::string text = Joined(league::CheckLeague(f.config));
  EXPECT_NE(text.find("League:     FIZZNET \"Fizz League\", this board 1:1/1 \"Alpha BBS\"\n"), std::string::npos)
      << text;
  // The newline right after the key shows that mode 0600 draws no warning.
  EXPECT_NE(text.find("alpha.key, public key " + key + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("/in, usable\n"), std::string::npos) << text;
  // The two are Bravo and Charlie; this board is not counted.
  EXPECT_NE(text.find("Members:    2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Waiting:    1 league packets in the inbound\n"), std::string::npos) << text;

  // A secret key others may read, a directory gone.
  ASSERT_EQ(chmod((f.dir.path() / "alpha.key").c_str(), 0640), 0);
  // The fixture makes no such directory, so the check has to report it rather than create it.
  f.config.outbound = "gone";
  const std::string shared = Joined(league::CheckLeague(f.config));
  EXPECT_NE(shared.find("alpha.key, public key " + key + ", READABLE BY OTHERS: chmod 600 it\n"), std::string::npos)
      << shared;
  EXPECT_NE(shared.find("/gone, NOT usable (missing or not writable)\n"), std::string::npos) << shared;
}

}  // namespace
}  // namespace fizz::testing
