#include "platform/input_waiter.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <vector>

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
  std::vector<WaitHandle> handles;
  console_.AddWaitHandles(handles);
  const std::size_t console_handles = handles.size();
  handles.push_back({fossil_.WaitHandle(), false});
  handles.push_back({signals_.WakeHandle(), false});
  std::vector<pollfd> watched;
  std::size_t console_watched = 0;  // the console's descriptors come first
  for (std::size_t i = 0; i < handles.size(); ++i) {
    if (handles[i].fd < 0) continue;
    watched.push_back(pollfd{handles[i].fd, static_cast<short>(handles[i].output ? POLLOUT : POLLIN), 0});
    if (i < console_handles) console_watched = watched.size();
  }
  const auto count = static_cast<nfds_t>(watched.size());
  if (count == 0) {
    Sleep(timeout_ms);
    return;
  }
  if (poll(watched.data(), count, timeout_ms) <= 0) return;  // timed out, or a signal (EINTR)
  // A key on the caller's line leaves the console and its watchers as they
  // were: asking them again (a watch socket's accept) would only cost a call.
  const auto console_woke = std::any_of(watched.begin(), watched.begin() + static_cast<std::ptrdiff_t>(console_watched),
                                        [](const pollfd& entry) { return entry.revents != 0; });
  if (console_woke) console_.ServeWatchers();
  const int wake_fd = signals_.WakeHandle();
  for (nfds_t i = 0; i < count; ++i) {
    if (watched[i].fd == wake_fd && (watched[i].revents & POLLIN)) DrainWakePipe(wake_fd);
  }
}

}  // namespace fizz
