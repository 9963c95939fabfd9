#include "platform/os/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "platform/os/signal_flags.h"

namespace fizz {

// Signal dispositions belong to the process, so this state does too: there is
// one ProcessSignals per process (main makes it), and a second one made while
// the first lives would share these flags and the pipe.
namespace {

volatile std::sig_atomic_t hang_up_received = 0;
volatile std::sig_atomic_t terminate_received = 0;
int wake_read_fd = -1;
int wake_write_fd = -1;

struct sigaction previous_hup {};
struct sigaction previous_term {};
struct sigaction previous_int {};
struct sigaction previous_pipe {};
struct sigaction previous_file_size {};

// Only async-signal-safe work: set the flag and make the pipe readable so a
// poll() anywhere in the process wakes. A full pipe is already readable.
void OnEndSignal(int number) {
  const int saved_errno = errno;
  if (number == SIGHUP) hang_up_received = 1;
  // An interrupt (a sysop's Ctrl-C at a terminal left as it is, or kill -INT)
  // forces the door out as SIGTERM does, through the exit steps.
  if (number == SIGTERM || number == SIGINT) terminate_received = 1;
  if (wake_write_fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wake_write_fd, &byte, 1);
  }
  errno = saved_errno;
}

// No SA_RESTART: a blocking call in progress returns with EINTR, so a sleep or
// a wait notices the caller is gone.
void Install(int number, void (*handler)(int), struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(number, &action, &previous);
}

}  // namespace

bool EndSignalArrived() { return hang_up_received != 0 || terminate_received != 0; }

bool HangUpArrived() { return hang_up_received != 0; }

ProcessSignals::ProcessSignals(AtEnd at_end) : at_end_(at_end) {
  hang_up_received = 0;
  terminate_received = 0;
  int fds[2] = {-1, -1};
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    wake_read_fd = fds[0];
    wake_write_fd = fds[1];
  }
  Install(SIGHUP, OnEndSignal, previous_hup);
  Install(SIGTERM, OnEndSignal, previous_term);
  Install(SIGINT, OnEndSignal, previous_int);
  Install(SIGPIPE, SIG_IGN, previous_pipe);
  // A write beyond the file-size limit then fails with EFBIG, the disk-write
  // error it is, instead of killing the door without its exit steps.
  Install(SIGXFSZ, SIG_IGN, previous_file_size);
}

ProcessSignals::~ProcessSignals() {
  if (at_end_ == AtEnd::BlockUntilExit) {
    sigset_t ends;
    sigemptyset(&ends);
    for (const int number : {SIGHUP, SIGTERM, SIGINT}) sigaddset(&ends, number);
    sigprocmask(SIG_BLOCK, &ends, nullptr);
  }
  sigaction(SIGXFSZ, &previous_file_size, nullptr);
  sigaction(SIGPIPE, &previous_pipe, nullptr);
  sigaction(SIGINT, &previous_int, nullptr);
  sigaction(SIGTERM, &previous_term, nullptr);
  sigaction(SIGHUP, &previous_hup, nullptr);
  const int write_fd = wake_write_fd;
  wake_write_fd = -1;
  if (write_fd >= 0) close(write_fd);
  if (wake_read_fd >= 0) close(wake_read_fd);
  wake_read_fd = -1;
  // The flags stay: what runs after (the driver's last drain) must still see
  // that the caller is gone.
}

bool ProcessSignals::HangUpReceived() { return hang_up_received != 0; }

bool ProcessSignals::TerminateReceived() { return terminate_received != 0; }

int ProcessSignals::WakeHandle() const { return wake_read_fd; }

}  // namespace fizz
