// How many write calls the door spends on a large screen file, on the
// caller's line and on the local output stream.
#include <gtest/gtest.h>


#include <chrono>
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

TEST(OutputWrites, AScreenFileGoesOutInBlocksOnTheCallersLineAndTheLocalStream) {
  GameDir game("COM1:");
  game.dir.Write("!FIZZ11a.ASC", LargeScreenFile(100 * 1024, "END OF THE SCREEN FILE"));
  DoorOnRecordSockets door(game);
  ASSERT_TRUE(door.ReadPast("[Y/N]"));
  const Received caller_before = door.caller;
  const Received local_before = door.local;
  const Steady::time_point start = Steady::now();
  door.CallerTypes("Y\r");
  ASSERT_TRUE(door.ReadPast("END OF THE SCREEN FILE"));
  const Steady::duration elapsed = door.seen_at - start;

  for (const auto& [name, side, before] : {std::tuple{"caller", &door.caller, &caller_before},
                                           std::tuple{"local", &door.local, &local_before}}) {
    SCOPED_TRACE(name);
    const std::size_t bytes = side->bytes.size() - before->bytes.size();
    const int writes = side->writes - before->writes;
    EXPECT_GE(bytes, 100u * 1024);
    EXPECT_LE(writes, MostWrites(bytes, elapsed)) << bytes << " bytes";
  }
}

// A paste at a purchase prompt: the field refuses every key but its digits,
// each with a bell, and the bells go out in blocks, not one write per key.
// The paste reaches the door whole, while it is stopped, so what is counted
// is the door's own doing: it never has to wait for a key in the middle, and
// it writes when its buffer fills or its coalescing time has passed (timed
// from before it runs on to after the last bell came, so a door slowed by
// the load gets the intervals it really had).
TEST(OutputWrites, APasteAtAPromptRingsABellPerRefusedKeyInFewWrites) {
  GameDir game("COM1:");
  DoorOnRecordSockets door(game, CallerLine::StandardStreams);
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
