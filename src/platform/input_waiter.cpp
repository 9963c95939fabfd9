#include "platform/input_waiter.h"

#include <poll.h>
#include <unistd.h>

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
  handles.push_back({fossil_.WaitHandle(), false});
  handles.push_back({signals_.WakeHandle(), false});
  std::vector<pollfd> watched;
  for (const WaitHandle& handle : handles) {
    if (handle.fd >= 0) watched.push_back(pollfd{handle.fd, static_cast<short>(handle.output ? POLLOUT : POLLIN), 0});
  }
  const auto count = static_cast<nfds_t>(watched.size());
  if (count == 0) {
    Sleep(timeout_ms);
    return;
  }
  if (poll(watched.data(), count, timeout_ms) <= 0) return;  // timed out, or a signal (EINTR)
  console_.ServeWatchers();
  const int wake_fd = signals_.WakeHandle();
  for (nfds_t i = 0; i < count; ++i) {
    if (watched[i].fd == wake_fd && (watched[i].revents & POLLIN)) DrainWakePipe(wake_fd);
  }
}

}  // namespace fizz
