/*
 * Waits on one descriptor with poll, working out the time left anew each round so that restarts
 * after signals do not lengthen the wait.
 */
#include "platform/os/descriptor_wait.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

#include "platform/os/signal_flags.h"

namespace fizz {

Wait WaitFor(int fd, short event, int timeout_ms) {
  using Steady = std::chrono::steady_clock;
  const Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (EndSignalArrived()) return Wait::Interrupted;
    int left_ms = -1;
    if (timeout_ms >= 0) {
      // Rounded up: with 0.4 ms left it waits 1 ms instead of timing out early.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Steady::now()).count();
      left_ms = left > 0 ? static_cast<int>(left) : 0;
    }
    pollfd watched{fd, event, 0};
    const int ready = poll(&watched, 1, left_ms);
    if (ready > 0) return Wait::Ready;
    if (ready == 0) return Wait::TimedOut;
    if (errno != EINTR || EndSignalArrived()) return Wait::Interrupted;
  }
}

}  // namespace fizz
