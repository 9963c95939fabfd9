// How many write calls the door spends on a large screen file, on the
// caller's line and on the local output stream.
#include <gtest/gtest.h>


#include <chrono>
#include <ostream>
#include <string>

#include "e2e/record_sockets.h"
#include "e2e/visit.h"

namespace fizz::testing {
namespace {

using Steady = std::chrono::steady_clock;

// At most one write per 4 KB, plus one per interval in which the door held
// output back while it kept streaming (output reaches both sides within that
// interval), plus the few prompts of the stretch.
int MostWrites(std::size_t bytes, Steady::duration elapsed) {
  return static_cast<int>(bytes / 4096 + elapsed / std::chrono::milliseconds(10) + 4);
}

struct StreamCase {
  const char* name;
  std::string port;
  DoorOnRecordSockets::Visit visit;

  friend void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }
};

class ScreenFileWrites : public ::testing::TestWithParam<StreamCase> {};

// Beside a caller on a line, the local stream (standard output, not a
// terminal) gets nothing at all; in a local visit it is the screen.
TEST_P(ScreenFileWrites, AScreenFileGoesOutInBlocks) {
  const StreamCase& c = GetParam();
  const bool local_visit = c.visit == DoorOnRecordSockets::Visit::Local;
  GameDir game(c.port);
  game.dir.Write("!FIZZ11a.ASC", LargeScreenFile(100 * 1024, "END OF THE SCREEN FILE"));
  DoorOnRecordSockets door(game, c.visit);
  ASSERT_TRUE(door.ReadPast("[Y/N]"));
  Received& shown = local_visit ? door.local : door.caller;
  const Received before = shown;
  const Steady::time_point start = Steady::now();
  door.CallerTypes("Y\r");
  ASSERT_TRUE(door.ReadPast("END OF THE SCREEN FILE"));
  const Steady::duration elapsed = door.seen_at - start;

  const std::size_t bytes = shown.bytes.size() - before.bytes.size();
  EXPECT_GE(bytes, 100u * 1024);
  EXPECT_LE(shown.writes - before.writes, MostWrites(bytes, elapsed)) << bytes << " bytes";
  if (!local_visit) {
    EXPECT_EQ(door.local.bytes, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, ScreenFileWrites,
                         ::testing::Values(StreamCase{"CallersLine", "COM1:", DoorOnRecordSockets::Visit::CallerOnALine},
                                           StreamCase{"LocalStream", "COM0:", DoorOnRecordSockets::Visit::Local}),
                         [](const auto& info) { return std::string(info.param.name); });

// A paste at a purchase prompt: the field refuses every key but its digits,
// each with a bell, and the bells go out in blocks, not one write per key.
// The paste reaches the door whole, while it is stopped, so what is counted
// is the door's own doing: it never has to wait for a key in the middle, and
// it writes when its buffer fills or its coalescing time has passed (timed
// from before it runs on to the last bell's arrival, so a door slowed by the
// load gets the intervals it really had).
TEST(OutputWrites, APasteAtAPromptRingsABellPerRefusedKeyInFewWrites) {
  GameDir game("COM1:");
  DoorOnRecordSockets door(game, DoorOnRecordSockets::Visit::CallerOnStandardStreams);
  ASSERT_TRUE(door.ReadPast("[Y/N]"));
  door.CallerTypes("Y\r");
  ASSERT_TRUE(door.ReadPast("] to continue.."));
  door.CallerTypes(" ");
  ASSERT_TRUE(door.ReadPast("Your choice:"));
  door.CallerTypes("1");
  ASSERT_TRUE(door.ReadPast("How much sugar"));
  const Received before = door.caller;
  constexpr std::size_t kPaste = 20000;
  const Steady::time_point start = Steady::now();
  door.CallerPastes(std::string(kPaste, 'x'));
  const Steady::time_point deadline = start + std::chrono::seconds(30);
  std::string sent;
  while (sent.size() < kPaste && Steady::now() < deadline) {
    door.ReadUntilQuiet();
    sent = door.caller.bytes.substr(before.bytes.size());
  }
  EXPECT_EQ(sent, std::string(kPaste, '\a'));
  EXPECT_LE(door.caller.writes - before.writes, MostWrites(sent.size(), door.caller.last_at - start));
}

}  // namespace
}  // namespace fizz::testing
