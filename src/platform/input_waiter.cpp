#include "platform/input_waiter.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <ctime>

#include "platform/console/console.h"
#include "platform/fossil/fossil.h"
#include "platform/os/signals.h"

namespace fizz {

namespace {

void Sleep(int timeout_ms) {
  timespec pause{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1'000'000};
  nanosleep(&pause, nullptr);  // a signal ends it early, as it ends a poll
}

// The flags already say which signals came; the bytes only woke the poll, and
// left in the pipe they would wake every later poll at once.
void DrainWakePipe(int fd) {
  char bytes[64];
  while (read(fd, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

void PollWaiter::WaitForInput(int timeout_ms) {
  if (timeout_ms < 0) timeout_ms = 0;
  if (fossil_.BeforeWait()) return;
  std::array<pollfd, 3> watched{};
  nfds_t count = 0;
  for (const int fd : {console_.WaitHandle(), fossil_.WaitHandle(), signals_.WakeHandle()}) {
    if (fd >= 0) watched[count++] = pollfd{fd, POLLIN, 0};
  }
  if (count == 0) {
    Sleep(timeout_ms);
    return;
  }
  if (poll(watched.data(), count, timeout_ms) <= 0) return;  // timed out, or a signal (EINTR)
  const int wake_fd = signals_.WakeHandle();
  for (nfds_t i = 0; i < count; ++i) {
    if (watched[i].fd == wake_fd && (watched[i].revents & POLLIN)) DrainWakePipe(wake_fd);
  }
}

}  // namespace fizz
