/*
 * Checks the two high-score pages, plain and ANSI, that WriteBulletins makes from a table and a
 * pair of configured names with on/off flags. The fixture fills three table entries, a test sets
 * names and flags, and the files are then read back from the scratch directory. ExpectedPage
 * spells out the page text by hand with the colour codes as parameters, so one layout serves both
 * pages. Further tests cover letter case in file names, pages switched off, longer old content and
 * a folder that does not exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scores/high_scores.h"
#include "scores/scores_fixture.h"

namespace fizz::testing {
namespace {

std::string Sp(std::size_t count) { return std::string(count, ' '); }

const std::string kRule = " " + std::string(75, '\xC4');
const std::string kTitle = Sp(22) + "- Highscores for The Fizzwell Stand -" + Sp(16);
const std::string kHeading =
    "          User Name              Amount of Money             Date of Score     ";

// Entries 3 to 9 stay unset, so the page must also show rows with a blank name and $0.00. Money is
// in cents: 123457 prints as $1234.57.
struct BulletinFixture : ScoresFixture {
  BulletinFixture() {
    auto& e = table.entries;
    e[1] = {"Jane Doe", 123457, "02-03-92"};
    e[2] = {"A Caller With A Long Name", 1250, "02-04-92"};
    e[10] = {"Tenth", 50, "02-05-92"};
  }
  // Callers give each name next to its flag, while the settings take both names first and then
  // both flags.
  void Bulletins(std::string plain, bool plain_on, std::string ansi, bool ansi_on) {
    bulletins = {std::move(plain), std::move(ansi), plain_on, ansi_on};
  }
};

// The eighteen lines, each with its colour prefix (empty for the plain page).
std::string ExpectedPage(const std::string& red, const std::string& cyan, const std::string& green,
                         const std::string& white) {
  std::string rows;
  // Names are padded to 22 characters but not cut, and amounts to 7. The 25-character name and the
  // 8-character $1234.57 therefore push what follows them to the right.
  rows += white + "     1.  Jane Doe" + Sp(14) + "        $1234.57" + Sp(17) + "02-03-92 \r\n";
  rows += white + "     2.  A Caller With A Long Name        $12.50 " + Sp(17) + "02-04-92 \r\n";
  for (int i = 3; i <= 9; ++i) {
    rows += white + "     " + std::to_string(i) + ".  " + Sp(22) + "        $0.00  " + Sp(17) +
            " \r\n";
  }
  // The tenth row has no colour prefix of its own and stays in the white set by row nine. Its
  // second digit takes one of the two blanks after the dot, which keeps the names aligned.
  rows += "     10. Tenth" + Sp(17) + "        $0.50  " + Sp(17) + "02-05-92 \r\n";
  return " \r\n" + red + kTitle + "\r\n \r\n" + cyan + kHeading + "\r\n" + green + kRule +
         "\r\n \r\n" + rows + " \r\n" + green + kRule + "\r\n";
}

TEST(BulletinsTest, WritesBothPagesByteForByte) {
  BulletinFixture f;
  f.Bulletins("BULL.TXT", true, "BULL.ANS", true);

  WriteBulletins(f.out, f.table, f.bulletins);

  EXPECT_EQ(f.dir.Read("BULL.TXT"), ExpectedPage("", "", "", ""));
  EXPECT_EQ(f.dir.Read("BULL.ANS"), ExpectedPage("\x1b[1;31;40m", "\x1b[1;36;40m", "\x1b[1;32;40m",
                                                 "\x1b[1;37;40m"));
}

// A new bulletin gets the name exactly as configured; an old one is found in
// any letter case and replaced.
TEST(BulletinsTest, NewBulletinHasTheConfiguredNameAndAnOldOneIsReplacedInAnyCase) {
  BulletinFixture f;
  f.dir.Write("BULL.ANS", "old");
  f.Bulletins("News/Fizz.Txt", true, "bull.ans", true);
  std::filesystem::create_directory(f.dir.path() / "News");
  WriteBulletins(f.out, f.table, f.bulletins);
  EXPECT_TRUE(std::filesystem::exists(f.dir.path() / "News" / "Fizz.Txt"));
  EXPECT_FALSE(std::filesystem::exists(f.dir.path() / "News" / "FIZZ.TXT"));
  // Holds on a case-sensitive file system, where BULL.ANS and bull.ans would be two files.
  EXPECT_FALSE(std::filesystem::exists(f.dir.path() / "bull.ans"));
  EXPECT_NE(f.dir.Read("BULL.ANS"), "old");
}

TEST(BulletinsTest, WritesOnlyTheBulletinsThatAreOn) {
  struct Case {
    bool plain_on;
    bool ansi_on;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    BulletinFixture f;
    f.Bulletins("BULL.TXT", c.plain_on, "BULL.ANS", c.ansi_on);

    WriteBulletins(f.out, f.table, f.bulletins);

    EXPECT_EQ(f.dir.Exists("BULL.TXT"), c.plain_on);
    EXPECT_EQ(f.dir.Exists("BULL.ANS"), c.ansi_on);
  }
}

TEST(BulletinsTest, ReplacesAnOldBulletinWhole) {
  BulletinFixture f;
  // 5000 bytes are more than a page, so writing over the old file without truncating it would
  // leave x's at the end.
  f.dir.Write("BULL.TXT", std::string(5000, 'x'));
  f.Bulletins("BULL.TXT", true, "", false);

  WriteBulletins(f.out, f.table, f.bulletins);

  EXPECT_EQ(f.dir.Read("BULL.TXT"), ExpectedPage("", "", "", ""));
}

TEST(BulletinsTest, BulletinThatCannotBeCreatedEndsTheVisitWithItsLabel) {
  struct Case {
    std::string plain;
    std::string ansi;
    std::string message_name;
    bool plain_written;
  };
  // The plain page goes first: in the second case it is already on disk when the ANSI page fails.
  const std::vector<Case> cases = {
      {"NODIR\\BULL.TXT", "BULL.ANS", "NODIR\\BULL.TXT(BBSBULL)", false},
      {"BULL.TXT", "NODIR\\BULL.ANS", "NODIR\\BULL.ANS(ASCBULL)", true},
  };
  for (const Case& c : cases) {
    BulletinFixture f;
    f.Bulletins(c.plain, true, c.ansi, true);

    EXPECT_EQ(ExitReasonOf([&] { WriteBulletins(f.out, f.table, f.bulletins); }), 12);

    EXPECT_NE(f.LocalOutput().find("File Sharing error occured while accessing file \"" +
                                   c.message_name + "\",\r\nor file may not be found. "),
              std::string::npos)
        << f.LocalOutput();
    EXPECT_EQ(f.dir.Exists("BULL.TXT"), c.plain_written);
    // The ANSI page is never tried after the plain one failed.
    EXPECT_FALSE(f.dir.Exists("BULL.ANS"));
  }
}

}  // namespace
}  // namespace fizz::testing
