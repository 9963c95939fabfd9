/*
 * Tests how the door starts: the settings read from the environment, the defaults in force before
 * a drop file, the detected hardware and the user exit slot. Old values are put in first so that a
 * reset can be seen. The local output keeps everything ever written while ScreenRow shows what is
 * left, so a message that only flashes must be in the first and missing from the second.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/door_fixture.h"
#include "support/scratch_dir.h"

namespace fizz {
namespace {

using testing::DoorFixture;
using testing::ScratchDir;

class StartupTest : public ::testing::Test, protected DoorFixture {
 protected:
  void Set(const std::string& name, const std::string& value) { fake.environment.values[name] = value; }
  const std::string& Local() const { return fake.view->output; }
};

// The value is compared without regard to case but as a whole word, so ONE does not count as ON.
TEST_F(StartupTest, OutbuffOnLeavesFlowControlToTheDriver) {
  const struct {
    const char* value;  // nullptr: not set
    bool out_buff;
  } cases[] = {{nullptr, false}, {"ON", true},   {"on", true}, {"On", true},
               {"OFF", false},   {"ONE", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    fake.environment.values.clear();
    if (c.value) Set("OUTBUFF", c.value);
    // Cleared for each case, since an earlier one may have switched it on and would hide a missing
    // call.
    fake.fossil.ports[0].flow_control = false;
    door.ReadEnvSettings();
    EXPECT_EQ(door.state.OutBuffMode, c.out_buff);
    EXPECT_EQ(fake.fossil.ports[0].flow_control, !c.out_buff) << "RTS/CTS is asked of port 0";
  }
}

TEST_F(StartupTest, RasemNamesTheSemaphoreDirectoryWithOneTrailingSeparator) {
  ScratchDir dir;
  // The directory must exist, because a name that cannot be found ends the visit. The plain RA in
  // the table is found relative to the scratch directory.
  std::filesystem::create_directory(dir.path() / "RA");
  const std::string ra = (dir.path() / "RA").string();
  const struct {
    const char* value;
    std::string semaphore_dir;
  } cases[] = {{nullptr, ""}, {"", ""}, {"RA", "RA/"}, {"RA\\", "RA\\"}, {"RA/", "RA/"}, {"\\", ""}};
  // A separator already there is kept as written, of either kind, and only a bare name gets a
  // slash added. A lone backslash counts as no directory, like an unset value.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    fake.environment.values.clear();
    if (c.value) Set("RASEM", c.value);
    door.ReadEnvSettings();
    EXPECT_EQ(door.state.SemaphoreDir, c.semaphore_dir);
  }
  Set("RASEM", ra);
  door.ReadEnvSettings();
  EXPECT_EQ(door.state.SemaphoreDir, ra + "/");
}

TEST_F(StartupTest, RasemNamingAMissingDirectoryEndsWithReasonSix) {
  ScratchDir dir;
  Set("RASEM", "NOSUCH\\");
  try {
    door.ReadEnvSettings();
    FAIL() << "the visit should have ended";
  } catch (const ExitRequest& end) {
    EXPECT_EQ(end.reason, 6);
  }
  // The message shows the name without its trailing backslash.
  EXPECT_NE(Local().find("A Directory Change error has occured trying to locate\r\nNOSUCH\r\n"),
            std::string::npos);
}

TEST_F(StartupTest, KvDebugOnTurnsTheDebugLogOnAndSaysSoBeforeTheClear) {
  Set("KV_DEBUG", "on");
  door.DoorInit();
  EXPECT_TRUE(door.state.DebugLogOn);
  EXPECT_NE(Local().find("Debugging Log enabled - KV_DEBUG.LOG\r\n"), std::string::npos);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(fake.ScreenRow(row).find("Debugging"), std::string::npos) << row;
  }

  Set("KV_DEBUG", "yes");
  // The flag is still on from the first half, so this shows that the defaults set it afresh from
  // the environment, and that yes is not taken as on.
  door.DoorDefaults();
  EXPECT_FALSE(door.state.DebugLogOn);
}

TEST_F(StartupTest, DesqviewMessageFlashesBeforeTheClear) {
  fake.hardware.desqview = true;
  door.DoorInit();
  // Searching backwards from position 0 can match only at the start, so this must be the first
  // thing written.
  EXPECT_EQ(Local().rfind("\xFE Using DesqView video address\r\n", 0), 0u);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(fake.ScreenRow(row).find("DesqView"), std::string::npos);
}

TEST_F(StartupTest, BeforeTheDropFileTheKitIsALocalPlainTextVisitOfFiveMinutes) {
  DoorState& s = door.state;
  // Each value set here differs from the default expected below, so one that was not reset fails
  // its check.
  s.LocalMode = false;
  s.AnsiMode = 1;
  s.TimeLeft = 90;
  s.StatusLineOn = true;
  s.StatusPage = 4;
  s.StatusTop[1] = "old";
  s.UserHotKeysOn = true;
  s.SysopHotKeysOn = true;
  bool old_exit_ran = false;
  s.UserExit = [&] { old_exit_ran = true; };
  fake.hardware.sharing = true;

  door.DoorInit();

  EXPECT_TRUE(s.LocalMode);
  EXPECT_EQ(s.AnsiMode, 0);
  EXPECT_EQ(s.TimeLeft, 5);
  EXPECT_EQ(s.ComPort, 0);
  EXPECT_EQ(s.CurBackground, 0);
  EXPECT_EQ(s.CurForeground, 15);
  EXPECT_FALSE(s.StatusLineOn);
  EXPECT_EQ(s.StatusPage, 1);
  EXPECT_EQ(s.StatusTop[1], "");
  EXPECT_FALSE(s.UserHotKeysOn);
  EXPECT_FALSE(s.SysopHotKeysOn);
  EXPECT_EQ(s.InactivityLeft, 5);
  EXPECT_EQ(s.StartDate, "02-26-92");
  EXPECT_EQ(s.StartTime, "10:00:00");
  EXPECT_TRUE(s.ShareLoaded);
  // Runs whatever the slot holds after the start; the function put there earlier must be gone.
  door.DoorExit();
  EXPECT_FALSE(old_exit_ran) << "the user exit slot starts doing nothing";
}

TEST_F(StartupTest, DetectedScreenSurvivesTheDefaults) {
  // Mode 7 is the PC's monochrome text mode, whose screen memory lies at segment B000h. The
  // defaults must not overwrite what detection found.
  fake.hardware.video_mode = 7;
  door.DoorInit();
  EXPECT_EQ(door.state.ScreenSeg, 0xB000);
  EXPECT_FALSE(door.state.SnowCheck);
}

TEST_F(StartupTest, InitClearsTheLocalScreenAndShowsTheBannerBelowAnEmptyLine) {
  door.ScreenWrite(1, 1, 0x1E, "left over");
  door.DoorInit();
  // The whole row must be blank, which shows both that the old text is gone and that the banner
  // starts one row lower.
  EXPECT_EQ(fake.ScreenRow(1), std::string(80, ' '));
  EXPECT_EQ(fake.ScreenRow(2).rfind("The Fizzwell Stand door kit", 0), 0u);
  EXPECT_EQ(fake.console->CursorRow(), 3);
}

TEST_F(StartupTest, DoorExitCallsTheUserExitSlot) {
  int calls = 0;
  door.state.UserExit = [&] { ++calls; };
  door.DoorExit();
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace fizz
