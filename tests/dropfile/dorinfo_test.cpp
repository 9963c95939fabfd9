/*
 * Covers the DORINFO reader as GetDorinfo runs it: which file is chosen, what it puts in the door
 * state, and the multi-node step that follows. Dorinfo and DorinfoWith build the twelve-line file,
 * and Useron builds the USERON.BBS records in which that step looks up the caller. The
 * DorinfoFixture holds a directory, a door with logging on and an RA variable that points at the
 * current directory. Read calls GetDorinfo with node 1, and the tests then look at the door state,
 * the debug log or the reason of the end.
 */
#include "dropfile/dorinfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "door/door.h"
#include "door/program_end.h"
#include "dropfile/drop_fixtures.h"
#include "dropfile/get_dorinfo.h"
#include "support/door_fixture.h"
#include "support/exit_reason_of.h"
#include "support/scratch_dir.h"

namespace fizz {
namespace {

using testing::Caller;
using testing::DoorFixture;
using testing::DosLines;
using testing::ExpectCaller;
using testing::ExitReasonOf;
using testing::Logged;
using testing::ScratchDir;

// Line by line: BBS, sysop first and last name, port, speed, (unused),
// caller's first and last name, city, graphics, security, minutes.
std::vector<std::string> Dorinfo(std::vector<std::string> changes = {}) {
  std::vector<std::string> lines = {"Fizz Point",  "JOHN",     "SYSOP", "COM2", "2400 BAUD,N,8,1", " ",
                                    "JANE",        "DOE",      "Springfield",   "1",    "30",     "45"};
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // An empty string means no change, which is why emptying a line takes "-". The list may be
    // shorter than the file but not longer than its twelve lines.
    if (!changes[i].empty()) lines[i] = changes[i] == "-" ? "" : changes[i];
  }
  return lines;
}

// A change at one line (from 1); "-" empties it.
std::vector<std::string> DorinfoWith(std::size_t line, std::string text) {
  std::vector<std::string> changes(line);
  changes[line - 1] = std::move(text);
  return Dorinfo(changes);
}

// Two tests change the environment or the look-up switch set here, and later reads on the same
// door see those changes.
struct DorinfoFixture : ::testing::Test {
  DorinfoFixture() {
    f.door.state.DebugLogOn = true;
    f.door.state.UseronLookup = true;
    f.fake.environment.values["RA"] = ".";  // multi-node on; no warning
  }
  // The defaults read DORINFO1.DEF from the current directory. The node passed is 1 in each call,
  // so node numbers other than 1 in a result come from the look-up.
  void Read(std::string_view dir = "", std::string_view type = "DORINFO1.DEF") {
    GetDorinfo(f.door, "1", dir, type);
  }
  std::string DebugLines() const { return dir.Read("KV_Debug.Log"); }

  ScratchDir dir;
  DoorFixture f;
};

// The door's side of reading a DORINFO file: the file as written, blanks and
// all, the record in the door state, the door's own port kept when the file
// names none, texts kept printable. The record's fields:
// dropfile/read/dorinfo_test.cpp.
TEST_F(DorinfoFixture, LinesYieldTheCaller) {
  // The port is counted from 0, so COM2 in the file is 1 here.
  const Caller jane = {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 1, false, 45, 1, 30};
  // Minutes have to be a whole number apart from blanks around it: " 60 " is 60, but "45 min"
  // leaves the default of 5. A fourth line that names no port leaves port 0 and a local caller. In
  // the short file the missing names become empty and the security level 0.
  const struct {
    const char* name;
    std::string file;
    Caller caller;
  } cases[] = {
      {"CR LF", DosLines(Dorinfo()), jane},
      {"LF only", DosLines(Dorinfo(), "\n"), jane},
      {"blanks around lines", DosLines(DorinfoWith(4, "  COM2  ")), jane},
      {"blanks around minutes", DosLines(DorinfoWith(12, " 60 ")), {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 1, false, 60, 1, 30}},
      {"no port keeps the defaults", DosLines(DorinfoWith(4, "LOCAL")), {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 0, true, 45, 1, 30}},
      {"short file: no minutes keep the default", DosLines({"BBS", "SYSOP"}), {"", "", "", 0, true, 5, 1, 0}},
      {"minutes that are no number keep the default", DosLines(DorinfoWith(12, "45 min")),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 1, false, 5, 1, 30}},
      {"control characters dropped",
       DosLines(Dorinfo({"", "", "", "", "", "", "JA\x1B[2JNE", "DOE\a", "Spring\x1B[5mfield"})),
       {"Ja[2jne Doe", "Spring[5mfield", "2400 BAUD,N,8,1", 1, false, 45, 1, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Used in place of the fixture's door, because the default rows need untouched values: 45
    // minutes left over from an earlier row would hide the default of 5. It has an environment of
    // its own, so RA is set again.
    DoorFixture fresh;
    fresh.fake.environment.values["RA"] = ".";
    dir.Write("DORINFO1.DEF", c.file);
    GetDorinfo(fresh.door, "1", "", "DORINFO1.DEF");
    ExpectCaller(fresh.door.state, c.caller);
    EXPECT_TRUE(fresh.door.state.Ra10Mode);
  }
}

TEST_F(DorinfoFixture, BbsAndSysopNames) {
  dir.Write("dorinfo1.def", DosLines(Dorinfo()));
  Read();
  // The names are treated differently: the BBS name goes to upper case, while the sysop's two
  // lines are joined and capitalised word by word.
  EXPECT_EQ(f.door.state.BbsName, "FIZZ POINT");
  EXPECT_EQ(f.door.state.SysopName, "John Sysop");
  dir.Write("dorinfo1.def", DosLines(DorinfoWith(3, "-")));
  Read();
  // With the last name empty, the joining blank must not be left behind.
  EXPECT_EQ(f.door.state.SysopName, "John");
}

// The configured name is tried first and dorinfo1.def second. The rows cover both files present,
// only the second, and names ending in a letter or a 0.
TEST_F(DorinfoFixture, TheNamedFileWhenThereElseDorinfo1) {
  const struct {
    const char* type;
    std::vector<std::string> files;  // in the drop directory, each naming its caller
    const char* caller;
    std::string log;
  } cases[] = {
      {"DORINFO2.DEF", {"dorinfo2.def", "DORINFO1.DEF"}, "Dorinfo2.def Doe",
       Logged("Searching For drop/dorinfo2.def") + Logged("Reading Dorinfo")},
      {"DORINFO2.DEF", {"DORINFO1.DEF"}, "Dorinfo1.def Doe",
       Logged("Searching For drop/dorinfo2.def") + Logged("Could not find drop/dorinfo2.def") +
           Logged("Searching For drop/dorinfo1.def") + Logged("Reading Dorinfo")},
      {"DORINFOA.DEF", {"DORINFOA.DEF"}, "Dorinfoa.def Doe",
       Logged("Searching For drop/dorinfoa.def") + Logged("Reading Dorinfo")},
      {"DORINFO0.DEF", {"dorinfo0.def"}, "Dorinfo0.def Doe",
       Logged("Searching For drop/dorinfo0.def") + Logged("Reading Dorinfo")},
      {"DORINFOX.DEF", {"dorinfo1.def"}, "Dorinfo1.def Doe",
       Logged("Searching For drop/dorinfox.def") + Logged("Could not find drop/dorinfox.def") +
           Logged("Searching For drop/dorinfo1.def") + Logged("Reading Dorinfo")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Files from the previous row would change the search: the first row's dorinfo2.def would be
    // found in the second, which expects it to be missing.
    std::filesystem::remove_all(dir.path() / "drop");
    std::filesystem::remove(dir.path() / "KV_Debug.Log");
    for (const std::string& name : c.files) dir.Write("drop/" + name, DosLines(DorinfoWith(7, name)));
    Read("drop", c.type);
    EXPECT_EQ(f.door.state.UserName, c.caller);
    // Just the start is compared, because the log goes on with the multi-node step.
    EXPECT_EQ(DebugLines().substr(0, c.log.size()), c.log);
  }
}

TEST_F(DorinfoFixture, MissingFileEndsWithReason4AndLogsTheSearch) {
  // The search leaves its shape in the log. DORINFO1.DEF is looked for once and not again as its
  // own fallback, an empty type also means dorinfo1.def, and "/" gets no second slash.
  const struct {
    const char* dir;
    const char* type;
    std::string log;
  } cases[] = {
      {"", "DORINFO1.DEF", Logged("Searching For dorinfo1.def") + Logged("Could not find dorinfo1.def")},
      {"/", "", Logged("Searching For /dorinfo1.def") + Logged("Could not find /dorinfo1.def")},
      {"drop", "DORINFO3.DEF",
       Logged("Searching For drop/dorinfo3.def") + Logged("Could not find drop/dorinfo3.def") +
           Logged("Searching For drop/dorinfo1.def") + Logged("Could not find drop/dorinfo1.def")},
  };
  // Without the directory the last row would end before the search and with another reason.
  std::filesystem::create_directory(dir.path() / "drop");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    std::filesystem::remove(dir.path() / "KV_Debug.Log");
    EXPECT_EQ(ExitReasonOf([&] { Read(c.dir, c.type); }), 4);
    EXPECT_EQ(DebugLines(), c.log);
  }
}

TEST_F(DorinfoFixture, DirectoryOfAnyLengthIsFound) {
  // Each round adds 27 characters to the first 4. Seven rounds make 193, still under 200, so the
  // eighth brings the path to 220.
  std::string deep = "drop";
  while (deep.size() < 200) deep += "/a-long-node-directory-name";
  dir.Write(deep + "/dorinfo1.def", DosLines(Dorinfo()));
  Read(deep);
  EXPECT_EQ(f.door.state.UserName, "Jane Doe");
  // The path is recorded in full, so a cut anywhere along the way would show here.
  EXPECT_EQ(f.door.state.DropFilePath, deep + "/dorinfo1.def");
}

// The exit is caught here instead of through ExitReasonOf because the detail has to be checked
// too. It sets this case apart from a missing file, which also ends with reason 4.
TEST_F(DorinfoFixture, ADirectoryIsNoDropFile) {
  std::filesystem::create_directory(dir.path() / "dorinfo1.def");
  try {
    Read();
    FAIL() << "read a directory";
  } catch (const ExitRequest& end) {
    EXPECT_EQ(end.reason, 4);
    EXPECT_EQ(end.detail, "dorinfo1.def is a directory, not a drop file");
  }
}

// USERON.BBS records: a length byte and the name, padded to the record size.
std::string Useron(const std::vector<std::string>& names, std::size_t record) {
  std::string file;
  for (const std::string& name : names) {
    // The length byte comes first and zeros fill the rest: "ANN" in a 67-byte record is the byte
    // 3, three letters and 63 zeros. A name must fit in the record less one byte, as resize would
    // cut a longer one.
    std::string entry(1, static_cast<char>(name.size()));
    entry += name;
    entry.resize(record, '\0');
    file += entry;
  }
  return file;
}

TEST_F(DorinfoFixture, MultiNodeStepNamesTheNodesMessageFile) {
  dir.Write("dorinfo1.def", DosLines(Dorinfo()));
  std::filesystem::create_directories(dir.path() / "ra" / "sem");
  // The number in the file name is the place of the caller's record, counted from 1. With 67-byte
  // records it follows a 0, so record 2 gives node02.ra and the -1 for nobody gives node0-1.ra.
  // With 104-byte records it stands alone, as in node3.ra, and Ra110Mode is on. A semaphore
  // directory takes the place of the RA directory in the path.
  const struct {
    const char* name;
    std::string useron;  // empty: no file
    std::string semaphore_dir;
    std::string message_file;
    bool ra110;
  } cases[] = {
      {"no USERON.BBS: node 0", "", "", "ra/node00.ra", false},
      {"RA 1.0x records", Useron({"ANN", "JANE DOE"}, 67), "", "ra/node02.ra", false},
      {"RA 1.10 third record, any case", Useron({"ANN", "BOB", "jane doe"}, 104), "", "ra/node3.ra", true},
      {"RA 1.10 with a semaphore directory", Useron({"jane doe"}, 104), "ra/sem/", "ra/sem/node1.ra", true},
      {"the last match wins", Useron({"JANE DOE", "x", "Jane Doe"}, 67), "", "ra/node03.ra", false},
      {"nobody: node -1", Useron({"ANN"}, 67), "", "ra/node0-1.ra", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first row needs the file to be absent, and a row must not find the records of the one
    // before.
    std::filesystem::remove(dir.path() / "ra" / "USERON.BBS");
    if (!c.useron.empty()) dir.Write("ra/USERON.BBS", c.useron);
    std::filesystem::remove(dir.path() / "KV_Debug.Log");
    // The rows share one door, so what steers the look-up is set again before each read. Ra110Mode
    // is left alone on purpose: after two rows that switch it on, the next must find it switched
    // off by the read itself.
    f.fake.environment.values["RA"] = "ra";
    f.door.state.SemaphoreDir = c.semaphore_dir;
    f.door.state.UseronLookup = true;
    Read();
    EXPECT_EQ(f.door.state.MessageFileName, c.message_file);
    EXPECT_EQ(f.door.state.Ra110Mode, c.ra110);
    EXPECT_NE(DebugLines().find(Logged("Message name = " + c.message_file)), std::string::npos) << DebugLines();
  }
}

TEST_F(DorinfoFixture, TruncatedUseronRecordIsARunTimeError) {
  dir.Write("dorinfo1.def", DosLines(Dorinfo()));
  // Two records of 104 bytes make 208. Cut to 150, the file keeps the first whole and 46 bytes of
  // the second, and the caller is not in the first, so the reader has to go on to the broken one.
  dir.Write("USERON.BBS", Useron({"ANN", "BOB"}, 104).substr(0, 150));
  try {
    Read();
    FAIL() << "a truncated record was read";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number, 100);
  }
}

TEST_F(DorinfoFixture, WithoutRaOrQuickTheSysopIsWarnedOnceAndMultiNodeGoesOff) {
  dir.Write("dorinfo1.def", DosLines(Dorinfo()));
  // Takes away the RA value set by the fixture's constructor; with neither RA nor QUICK there is
  // no directory for the multi-node files.
  f.fake.environment.values.clear();
  Read();
  const std::string& shown = f.fake.view->output;
  EXPECT_NE(shown.find("\xFE WARNING!  Environment Variable "), std::string::npos) << shown;
  EXPECT_NE(shown.find("\xFE Multi-Node FUNCTIONs have been disabled!"), std::string::npos) << shown;
  // The first and the last place of the word are the same just when it occurs once.
  EXPECT_EQ(shown.find("WARNING!"), shown.rfind("WARNING!")) << "shown once";
  // The pause that gives the sysop time to read runs on the fake clock, so the test itself does
  // not wait.
  EXPECT_EQ(f.fake.clock.DelayedMs(), 2000);
  EXPECT_FALSE(f.door.state.Ra10Mode);
  EXPECT_FALSE(f.door.state.UseronLookup);
  EXPECT_FALSE(f.door.state.LocalMode) << "the caller is still remote";
  // Port 1 is the caller's, since the file names COM2. Nothing sent there means the warning stayed
  // on the local screen.
  EXPECT_TRUE(f.fake.fossil.ports[1].sent.empty()) << "the warning is the sysop's alone";
  // With the look-up off, the name is made from the node passed to GetDorinfo, 1, and not from a
  // record number.
  EXPECT_EQ(f.door.state.MessageFileName, ".\\node01.ra");
  EXPECT_EQ(DebugLines().find("Message name = "), std::string::npos);
}

TEST_F(DorinfoFixture, QuickStandsInForRaAndAMissingOneEndsWithReason6) {
  dir.Write("dorinfo1.def", DosLines(Dorinfo()));
  // The assignment replaces the whole map, so RA is gone and QUICK alone is left. There is no
  // USERON.BBS in the directory, which gives node 0.
  f.fake.environment.values = {{"QUICK", "."}};
  Read();
  EXPECT_EQ(f.door.state.MessageFileName, "./node00.ra");
  f.fake.environment.values = {{"RA", "no-such-dir"}};
  // A variable that is set but names no directory ends the door, whereas an unset one merely
  // switches multi-node off.
  EXPECT_EQ(ExitReasonOf([&] { Read(); }), 6);
}

}  // namespace
}  // namespace fizz
