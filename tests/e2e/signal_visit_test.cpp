// The BBS's signals at the last moments of a visit: whenever SIGHUP, SIGTERM
// or SIGINT lands, from the farewell to the process's very end, the door ends
// with an exit code of its own, never killed by the signal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <random>
#include <string>

#include "e2e/child_process.h"
#include "e2e/visit.h"

namespace fizz::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kFarewell = "- Thanks for using The Fizzwell Stand -";

// Visits that quit from the menu; from a random moment around the farewell
// the signal is sent again and again until the door has gone, so it also
// lands after the door's own end.
TEST(SignalVisit, ASignalAtAnyLateMomentEndsTheVisitWithItsCode) {
  std::mt19937 random(std::random_device{}());
  const int kSignals[] = {SIGHUP, SIGTERM, SIGINT};
  const auto deadline = Clock::now() + 15s;
  int visits = 0;
  for (; visits < 60 && Clock::now() < deadline; ++visits) {
    const int number = kSignals[random() % 3];
    SCOPED_TRACE("visit " + std::to_string(visits) + ", signal " + std::to_string(number));
    GameDir game;
    ChildProcess door(game.dir.path(), {FIZZWELL_BINARY, "fizzwell.cfg"});
    door.Send("Y\r 4");
    door.CloseInput();
    ASSERT_TRUE(door.ReadUntil([&] { return door.Output().find(kFarewell) != std::string::npos; }, 15s));
    usleep(static_cast<useconds_t>(random() % 20'000));
    const auto give_up = Clock::now() + 30s;
    while (!door.Ended() && Clock::now() < give_up) {
      door.Signal(number);
      door.ReadAvailable();
      usleep(static_cast<useconds_t>(50 + random() % 200));
    }
    const std::optional<int> code = door.WaitForExit(1s);
    ASSERT_TRUE(code.has_value()) << "killed by the signal, or did not end";
    // Finished first (0), the caller gone (1), or forced out (8).
    EXPECT_TRUE(*code == 0 || *code == 1 || *code == 8) << *code;
  }
  EXPECT_GE(visits, 10);
}

}  // namespace
}  // namespace fizz::testing
