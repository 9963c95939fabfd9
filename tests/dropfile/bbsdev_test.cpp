/*
 * Drives GetDorinfo with BBSDEV.DRP files and checks what reaches the door state, the caller's
 * line, the character set and the logs. BbsDev builds the text, a ScratchDir holds it, and a
 * DoorFixture supplies the door with a fake environment and clock. ExitReasonOf turns the end of a
 * run into a value: nullopt when the read went through, the reason number when the door ended. The
 * file is found through the BBSDEV_DRP variable in two tests and through the configured type and
 * directory in the other.
 */
#include "dropfile/bbsdev.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "door/door.h"
#include "door/drop_file_line.h"
#include "dropfile/drop_fixtures.h"
#include "dropfile/get_dorinfo.h"
#include "platform/os/files.h"
#include "support/door_fixture.h"
#include "support/exit_reason_of.h"
#include "support/scratch_dir.h"

namespace fizz {
namespace {

using testing::DoorFixture;
using testing::ExitReasonOf;
using testing::Logged;
using testing::ScratchDir;

// Read on the fake clock's 1992-02-26 10:00 UTC: the logoff is 10 minutes on
// there, long past on the machine's own clock.
std::string BbsDev(const std::string& comm_type, const std::string& parameter, const std::string& charset = "IBM437",
                   const std::string& local_display = "Y") {
  const std::vector<std::string> lines = {
      "1.0", comm_type, parameter, "zoe", "u-17", "80", "25", "Y", "N", "", "1992-02-26T10:10:00Z", charset,
      "en", "Fizzbox 2.1", "Fizz Point", "Max", "sysop", "3", local_display};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// What one file should yield. A local caller has neither descriptor nor line, so both are nullopt
// and the telnet value of that row is not compared.
struct BbsDevLine {
  bool local;
  std::optional<int> descriptor;
  std::optional<LineSetting::Kind> line;
  LineSetting::Telnet telnet;
  std::optional<CharsetSetting> charset;
  bool local_display;
};

// The door's side: BBSDEV_DRP names the file whatever the configuration's
// type and directory say; the caller, the line and the character set reach
// the door state.
TEST(BbsDevTest, TheFileBbsdevDrpNamesGivesTheCallerTheLineAndTheCharacterSet) {
  using Kind = LineSetting::Kind;
  using Telnet = LineSetting::Telnet;
  // The descriptor decides the kind of line: 6 and 7 give Descriptor, while a socket numbered 0
  // gives StandardStreams just as stdio does. The two differ in telnet, which is Off for the
  // socket and Default for stdio.
  const struct {
    const char* name;
    std::string file;
    BbsDevLine expected;
  } cases[] = {
      {"socket", BbsDev("socket", "6"), {false, 6, Kind::Descriptor, Telnet::Off, CharsetSetting::Cp437, true}},
      {"serial", BbsDev("serial", "7"), {false, 7, Kind::Descriptor, Telnet::Off, CharsetSetting::Cp437, true}},
      {"socket on standard input", BbsDev("socket", "0"),
       {false, 0, Kind::StandardStreams, Telnet::Off, CharsetSetting::Cp437, true}},
      {"stdio in UTF-8", BbsDev("stdio", "", "UTF-8"),
       {false, 0, Kind::StandardStreams, Telnet::Default, CharsetSetting::Utf8, true}},
      {"local, no display", BbsDev("local", "", "IBM437", "N"),
       {true, std::nullopt, std::nullopt, Telnet::Default, CharsetSetting::Cp437, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.Write("bbs/node3/BBSDEV.DRP", c.file);
    DoorFixture f;
    f.fake.environment.values["BBSDEV_DRP"] = files::FullPath("bbs/node3/BBSDEV.DRP");
    // The directory "elsewhere" is not created and the type is DOOR.SYS, so the read can succeed
    // only through the variable set above.
    ASSERT_EQ(ExitReasonOf([&] { GetDorinfo(f.door, "1", "elsewhere", "DOOR.SYS"); }), std::nullopt);
    const DoorState& s = f.door.state;
    EXPECT_EQ(s.UserName, "Zoe");
    EXPECT_EQ(s.TimeLeft, 10);
    EXPECT_EQ(s.SecurityLevel, 255);
    EXPECT_EQ(s.AnsiMode, 1);
    EXPECT_EQ(s.BbsName, "Fizz Point");
    EXPECT_EQ(s.LineNumber, "3");
    EXPECT_EQ(s.LocalMode, c.expected.local);
    // The port stays 0 for remote callers too; the descriptor below carries their line instead.
    EXPECT_EQ(s.ComPort, 0);
    EXPECT_EQ(s.DropFileDescriptor, c.expected.descriptor);
    const std::optional<LineSetting> line = DropFileLine(s);
    // The kind is wrapped in an optional so that a missing line can be compared with nullopt
    // without reading through an empty value.
    EXPECT_EQ(line ? std::optional(line->kind) : std::nullopt, c.expected.line);
    if (line) {
      EXPECT_EQ(line->telnet, c.expected.telnet);
    }
    EXPECT_EQ(DropFileCharsetSetting(s), c.expected.charset);
    EXPECT_EQ(s.LocalDisplay, c.expected.local_display);
  }
}

// BBSDEV_DRP is not set here, so the type and directory arguments choose the file. The log is
// compared whole, which fixes the order: search, line, character set, success.
TEST(BbsDevTest, TheConfigurationsTypeReadsItFromItsDirectory) {
  ScratchDir dir;
  dir.Write("node/bbsdev.drp", BbsDev("stdio", ""));
  DoorFixture f;
  f.door.state.DebugLogOn = true;
  ASSERT_EQ(ExitReasonOf([&] { GetDorinfo(f.door, "1", "node", "BBSDEV.DRP"); }), std::nullopt);
  EXPECT_EQ(f.door.state.UserName, "Zoe");
  EXPECT_EQ(dir.Read("KV_Debug.Log"),
            Logged("Looking for node/bbsdev.drp") +
                Logged("Bbsdev.Drp communication type stdio: the caller on standard input and output") +
                Logged("Bbsdev.Drp character set: cp437") + Logged("Successfully read Bbsdev.Drp") +
                Logged("GetDorinfo completed successfully!"));
}

// Both halves share one door: first a file that exists but is refused, then a path where there is
// none. The reason is 9 either way, so the error log is what tells a refusal apart.
TEST(BbsDevTest, ARefusedOrMissingFileEndsWith9AndTheRefusalIsLogged) {
  ScratchDir dir;
  dir.Write("BBSDEV.DRP", BbsDev("winserial", "3"));
  DoorFixture f;
  f.fake.environment.values["BBSDEV_DRP"] = files::FullPath("BBSDEV.DRP");
  EXPECT_EQ(ExitReasonOf([&] { GetDorinfo(f.door, "1", "", "DOOR.SYS"); }), 9);
  const std::vector<std::string> log = testing::SplitDosLines(dir.Read("PROG_ERR.LOG"));
  // A fatal check, because the entries at 1 and 3 are read next.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1], "Drop file refused");
  EXPECT_EQ(log[3], files::FullPath("BBSDEV.DRP") +
                        ", line 2: communication type winserial is one this door cannot use");

  f.fake.environment.values["BBSDEV_DRP"] = files::FullPath("gone/BBSDEV.DRP");
  EXPECT_EQ(ExitReasonOf([&] { GetDorinfo(f.door, "1", "", "DOOR.SYS"); }), 9);
}

}  // namespace
}  // namespace fizz
