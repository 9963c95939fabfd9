/*
 * Reads DOOR32.SYS files through GetDorinfo and checks the caller, the line and the debug log that
 * result. Door32 supplies a valid eleven-line file and Door32With changes one line of it, so a
 * test states only what differs. The table test covers what ends up in the door state, and the
 * Door32FrameTest fixture covers handles, line settings and missing files with the debug log
 * switched on.
 */
#include "dropfile/door32.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "door/door.h"
#include "door/drop_file_line.h"
#include "dropfile/drop_fixtures.h"
#include "dropfile/get_dorinfo.h"
#include "support/door_fixture.h"
#include "support/exit_reason_of.h"
#include "support/scratch_dir.h"

namespace fizz {
namespace {

using testing::DoorFixture;
using testing::DosLines;
using testing::ExitReasonOf;
using testing::Logged;
using testing::ScratchDir;

// Comm type, handle, speed, BBS, record, real name, alias, security, time
// left, emulation, node.
std::vector<std::string> Door32(std::vector<std::string> changes = {}) {
  std::vector<std::string> lines = {"2", "5", "38400", "Fizz Point BBS", "1", "Jane Real", "Jane Doe", "30", "45", "1", "2"};
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // An empty change keeps the default line, so "-" is needed to ask for an empty one. Changes go
    // by position: {"0", "0"} replaces the comm type and the handle and leaves the other nine
    // lines alone. There may be no more changes than lines.
    if (!changes[i].empty()) lines[i] = changes[i] == "-" ? "" : changes[i];
  }
  return lines;
}

std::vector<std::string> Door32With(std::size_t line, std::string text) {
  std::vector<std::string> changes(line);
  changes[line - 1] = std::move(text);
  return Door32(changes);
}

// The caller as the door should see it. An empty descriptor goes with a local logon, while 0 is a
// real descriptor, standard input.
struct Door32Caller {
  std::string user_name;
  int time_left;
  int ansi;
  int security;
  bool local;
  std::optional<int> descriptor;
  std::string node;
};

// The door's side of reading DOOR32.SYS: the file as written, blanks and all,
// the caller's line in the door state, texts kept printable. The record's
// fields: dropfile/read/door32_test.cpp.
TEST(Door32Test, LinesYieldTheCallerAndTheLine) {
  const Door32Caller jane = {"Jane Doe", 45, 1, 30, false, 5, "2"};
  // In the control character row just the two escape bytes go: "JANE\x1B[2J\x1B[H DOE" is left as
  // "JANE[2J[H DOE" and, after the change of case, "Jane[2j[h Doe".
  const struct {
    const char* name;
    std::string file;
    Door32Caller caller;
  } cases[] = {
      {"telnet, CR LF", DosLines(Door32()), jane},
      {"telnet, LF only", DosLines(Door32(), "\n"), jane},
      {"blanks around numbers", DosLines(Door32({" 2 ", "5 ", "", "", "", "", "", " 30", "45 "})), jane},
      {"serial descriptor", DosLines(Door32With(1, "1")), jane},
      {"local logon", DosLines(Door32({"0", "0"})), {"Jane Doe", 45, 1, 30, true, std::nullopt, "2"}},
      {"socket on standard input", DosLines(Door32With(2, "0")), {"Jane Doe", 45, 1, 30, false, 0, "2"}},
      {"control characters dropped", DosLines(Door32With(7, "JANE\x1B[2J\x1B[H DOE")), {"Jane[2j[h Doe", 45, 1, 30, false, 5, "2"}},
      {"no node keeps the configuration's", DosLines(Door32With(11, "-")), {"Jane Doe", 45, 1, 30, false, 5, "7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.Write("node/door32.sys", c.file);
    DoorFixture f;
    // Stands for the node from the configuration. It differs from the file's "2", so the checks
    // can tell which of the two was kept.
    f.door.state.LineNumber = "7";
    GetDorinfo(f.door, "7", "node", "DOOR32.SYS");
    const DoorState& s = f.door.state;
    EXPECT_EQ(s.UserName, c.caller.user_name);
    EXPECT_EQ(s.TimeLeft, c.caller.time_left);
    EXPECT_EQ(s.AnsiMode, c.caller.ansi);
    EXPECT_EQ(s.SecurityLevel, c.caller.security);
    EXPECT_EQ(s.LocalMode, c.caller.local);
    // Remote or local, the port stays 0, because this format hands over a descriptor.
    EXPECT_EQ(s.ComPort, 0);
    EXPECT_EQ(s.DropFileDescriptor, c.caller.descriptor);
    EXPECT_EQ(s.LineNumber, c.caller.node);
    EXPECT_EQ(s.BbsName, "Fizz Point BBS");
    EXPECT_EQ(s.BaudText, "38400 BAUD,N,8,1");
  }
}

// One directory and one door serve a whole test. Logging has to be on before GetDorinfo runs, or
// there would be no KV_Debug.Log to compare.
struct Door32FrameTest : ::testing::Test {
  Door32FrameTest() { f.door.state.DebugLogOn = true; }

  ScratchDir dir;
  DoorFixture f;
};

// Handle -1 is the caller on standard input and output whatever the comm
// type (Synchronet writes 0 with -1), unless COM1's setting names the line;
// a handle below it is no line at all.
TEST_F(Door32FrameTest, HandleMinusOneIsTheStandardStreamsUnlessASettingNamesTheLine) {
  for (const std::string comm_type : {"2", "0"}) {
    SCOPED_TRACE(comm_type);
    dir.Write("node/DOOR32.SYS", DosLines(Door32({comm_type, "-1"})));
    // The log is compared whole, so the lines of the previous pass have to go first. Removing a
    // file that is not there is no error, which covers the first pass.
    std::filesystem::remove(dir.path() / "KV_Debug.Log");
    EXPECT_EQ(ExitReasonOf([&] { GetDorinfo(f.door, "1", "node", "DOOR32.SYS"); }), std::nullopt);
    EXPECT_FALSE(f.door.state.LocalMode);
    EXPECT_EQ(f.door.state.DropFileDescriptor, 0);
    // Read through without a check, since the descriptor 0 expected above means there must be a
    // line.
    EXPECT_EQ(DropFileLine(f.door.state)->kind, LineSetting::Kind::StandardStreams);
    EXPECT_EQ(dir.Read("KV_Debug.Log"),
              Logged("Looking for node/door32.sys") + Logged("Door32.Sys comm type " + comm_type + ", handle -1") +
                  Logged("Door32.Sys handle -1 and no line setting for COM1: the caller on standard input and "
                         "output (a BBS that bridges the caller through a TCP port of its own needs --line "
                         "COM1=tcp:127.0.0.1:PORT)") +
                  Logged("Succesfully read Door32.Sys") + Logged("GetDorinfo completed successfully!"));
  }

  dir.Write("node/DOOR32.SYS", DosLines(Door32With(2, "-2")));
  EXPECT_EQ(ExitReasonOf([&] { GetDorinfo(f.door, "1", "node", "DOOR32.SYS"); }), 11);

  // The file still holds handle -2 from the step before. The setting alone turns the same read
  // from an end with reason 11 into a success with a remote caller.
  f.fake.environment.values["FOSSIL_COM1"] = "tcp:127.0.0.1:2323";
  EXPECT_EQ(ExitReasonOf([&] { GetDorinfo(f.door, "1", "node", "DOOR32.SYS"); }), std::nullopt);
  EXPECT_FALSE(f.door.state.LocalMode);
}

TEST_F(Door32FrameTest, MissingFileEndsWithReason9AndLogsTheFullPath) {
  // The directory has to exist, so that the search for the file is what fails and not the step
  // into the directory.
  std::filesystem::create_directory(dir.path() / "node");
  const std::string node = dir.path().string() + "/node";
  EXPECT_EQ(ExitReasonOf([&] { GetDorinfo(f.door, "1", node, "DOOR32.SYS"); }), 9);
  EXPECT_EQ(dir.Read("KV_Debug.Log"),
            Logged("Looking for " + node + "/door32.sys") + Logged("Could not find " + node + "/door32.sys"));
}

}  // namespace
}  // namespace fizz
