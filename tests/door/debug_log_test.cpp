/*
 * Writes debug lines into a scratch directory and compares the file byte for byte. The fake clock
 * starts at 10:00:00 on a fixed date, so the stamps are known in advance, and the directory has to
 * be in place before the first line is logged.
 */
#include "door/debug_log.h"

#include <gtest/gtest.h>

#include <string>

#include "support/door_fixture.h"
#include "support/scratch_dir.h"

namespace fizz {
namespace {

using testing::DoorFixture;
using testing::ScratchDir;

TEST(DebugLogTest, OffLeavesNoFile) {
  ScratchDir dir;
  DoorFixture f;
  DebugLog(f.door, "Looking for door.sys");
  EXPECT_FALSE(dir.Exists("KV_Debug.Log"));
}

TEST(DebugLogTest, AppendsOneStampedLinePerCall) {
  ScratchDir dir;
  DoorFixture f;
  f.door.state.DebugLogOn = true;
  DebugLog(f.door, "Looking for door.sys");
  // 3000 ms on the fake clock, so the second stamp ends in 03.
  f.fake.clock.Advance(3'000);
  DebugLog(f.door, "Succesfully read Door.Sys");
  EXPECT_EQ(dir.Read("KV_Debug.Log"),
            "02-26-92  10:00:00   Looking for door.sys\r\n"
            "02-26-92  10:00:03   Succesfully read Door.Sys\r\n");
}

// The file already there under another case is continued under the name it has.
TEST(DebugLogTest, AppendsToTheFileOfEarlierRunsWhateverItsCase) {
  ScratchDir dir;
  dir.Write("KV_DEBUG.LOG", "earlier\r\n");
  DoorFixture f;
  f.door.state.DebugLogOn = true;
  DebugLog(f.door, "again");
  EXPECT_EQ(dir.Read("KV_DEBUG.LOG"), "earlier\r\n02-26-92  10:00:00   again\r\n");
}

TEST(DebugLogTest, LineIsCutTo255Characters) {
  ScratchDir dir;
  DoorFixture f;
  f.door.state.DebugLogOn = true;
  const std::string message(255, 'x');
  DebugLog(f.door, message);
  const std::string stamp = "02-26-92  10:00:00   ";
  // The limit covers the stamp but not the CR LF: the stamp takes 21 characters, which leaves 234
  // of the 255 in the message.
  EXPECT_EQ(dir.Read("KV_Debug.Log"), stamp + message.substr(0, 255 - stamp.size()) + "\r\n");
}

TEST(DebugLogTest, LineThatCannotBeWrittenIsARunTimeError) {
  ScratchDir dir;
  dir.Write("KV_Debug.Log/keep", "");  // a directory where the log should be
  DoorFixture f;
  f.door.state.DebugLogOn = true;
  // A failed write reaches the caller as an exception and is not passed over silently.
  EXPECT_THROW(DebugLog(f.door, "x"), RunTimeError);
}

}  // namespace
}  // namespace fizz
