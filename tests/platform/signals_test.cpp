#include "platform/os/signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>

#include "platform/console/console.h"
#include "platform/fossil/fossil.h"
#include "platform/fossil/virtual_fossil.h"
#include "platform/in_child_process.h"
#include "platform/input_waiter.h"
#include "platform/os/clock.h"
#include "platform/os/signal_flags.h"
#include "support/fakes.h"

namespace fizz {
namespace {

using std::chrono::milliseconds;
using Steady = std::chrono::steady_clock;

bool Readable(int fd) {
  pollfd watched{fd, POLLIN, 0};
  return poll(&watched, 1, 0) == 1;
}

void (*HandlerOf(int number))(int) {
  struct sigaction current {};
  sigaction(number, nullptr, &current);
  return current.sa_handler;
}

// Sends a signal to the calling thread after a pause, from another thread.
class DelayedSignal {
 public:
  DelayedSignal(int number, milliseconds after)
      : target_(pthread_self()), thread_([this, number, after] {
          std::this_thread::sleep_for(after);
          pthread_kill(target_, number);
        }) {}
  ~DelayedSignal() { thread_.join(); }

 private:
  pthread_t target_;
  std::thread thread_;
};

TEST(ProcessSignals, HangUpAndTerminateSetTheirFlagsAndWakeThePipe) {
  testing::InChildProcess([] {
    ProcessSignals signals;
    EXPECT_FALSE(signals.HangUpReceived());
    EXPECT_FALSE(signals.TerminateReceived());
    EXPECT_FALSE(Readable(signals.WakeHandle()));

    raise(SIGHUP);
    EXPECT_TRUE(signals.HangUpReceived());
    EXPECT_FALSE(signals.TerminateReceived());
    EXPECT_TRUE(Readable(signals.WakeHandle()));

    raise(SIGTERM);
    EXPECT_TRUE(signals.TerminateReceived());
  });
}

TEST(ProcessSignals, InterruptForcesTheDoorOutAsTerminateDoes) {
  testing::InChildProcess([] {
    ProcessSignals signals;
    raise(SIGINT);  // would end the child at once if not caught
    EXPECT_TRUE(signals.TerminateReceived());
    EXPECT_FALSE(signals.HangUpReceived());
    EXPECT_TRUE(Readable(signals.WakeHandle()));
  });
}

// The driver drains after the handlers' owner has gone; it must still see
// that the caller hung up. A new owner starts afresh.
TEST(ProcessSignals, AnEndSignalIsRememberedAfterTheHandlersGo) {
  testing::InChildProcess([] {
    {
      ProcessSignals signals;
      raise(SIGHUP);
    }
    EXPECT_TRUE(EndSignalArrived());
    ProcessSignals again;
    EXPECT_FALSE(EndSignalArrived());
    EXPECT_FALSE(again.HangUpReceived());
  });
}

// The program's own: once the door is done, an end signal waits, blocked,
// for the process to exit instead of killing it.
TEST(ProcessSignals, TheProgramsOwnBlocksTheEndSignalsUntilExit) {
  for (const int number : {SIGHUP, SIGTERM, SIGINT}) {
    SCOPED_TRACE(number);
    testing::InChildProcess([number] {
      { ProcessSignals signals(ProcessSignals::AtEnd::BlockUntilExit); }
      EXPECT_EQ(HandlerOf(number), SIG_DFL);
      raise(number);  // would end the child by the signal
      EXPECT_FALSE(EndSignalArrived());
    });
  }
}

// Either would end the door without its exit steps: a broken pipe is carrier
// lost, a write past the file-size limit a disk-write error.
TEST(ProcessSignals, IgnoresBrokenPipesAndFileSizeLimitsAndGivesTheOldHandlersBack) {
  for (const int number : {SIGPIPE, SIGXFSZ}) {
    SCOPED_TRACE(number);
    signal(number, SIG_DFL);  // opening a line earlier in this process ignores SIGPIPE for good
    {
      ProcessSignals signals;
      EXPECT_EQ(HandlerOf(number), SIG_IGN);
      raise(number);  // would end the test program if not ignored
    }
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_DFL);
    EXPECT_EQ(HandlerOf(SIGTERM), SIG_DFL);
    EXPECT_EQ(HandlerOf(SIGINT), SIG_DFL);
    EXPECT_EQ(HandlerOf(number), SIG_DFL);
  }
}

TEST(SystemClockDelay, AHangUpCutsThePauseShort) {
  testing::InChildProcess([] {
    ProcessSignals signals;
    SystemClock clock;
    const Steady::time_point start = Steady::now();
    {
      DelayedSignal hang_up(SIGHUP, milliseconds(30));
      clock.Delay(5000);
    }
    EXPECT_LT(Steady::now() - start, milliseconds(2000));
    EXPECT_TRUE(signals.HangUpReceived());
  });
}

void IgnoreSignal(int) {}

TEST(SystemClockDelay, AnyOtherSignalOnlyInterruptsIt) {
  struct sigaction action {};
  action.sa_handler = IgnoreSignal;  // no SA_RESTART: the sleep sees EINTR
  struct sigaction previous {};
  sigaction(SIGUSR1, &action, &previous);
  SystemClock clock;
  const Steady::time_point start = Steady::now();
  {
    DelayedSignal other(SIGUSR1, milliseconds(20));
    clock.Delay(150);
  }
  EXPECT_GE(Steady::now() - start, milliseconds(150));
  sigaction(SIGUSR1, &previous, nullptr);
}

// A keyboard whose wait handle is a pipe the test writes to.
class PipeKeyboard final : public Keyboard {
 public:
  explicit PipeKeyboard(int fd) : fd_(fd) {}
  bool KeyPressed() override { return Readable(fd_); }
  std::uint8_t ReadKey() override { return 0; }
  int WaitHandle() const override { return fd_; }

 private:
  int fd_;
};

class PollWaiterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(keys_), 0);
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, line_), 0);
    environment_.values["FOSSIL_COM1"] = "raw:fd:" + std::to_string(line_[0]);
    environment_.values["FOSSIL_COM1_CHARSET"] = "cp437";
    FossilTimeouts timeouts;
    timeouts.coalesce_ms = 60'000;  // only the wait itself sends what is held
    fossil_ = MakeVirtualFossil(environment_, timeouts);
    FossilRegisters init;
    init.set_ah(0x1C);
    fossil_->Int14(init);
    ASSERT_EQ(init.ax, 0x1954);
    console_ = std::make_unique<LocalConsole>(std::make_unique<testing::RecordingView>(),
                                              std::make_unique<PipeKeyboard>(keys_[0]));
    waiter_ = std::make_unique<PollWaiter>(*console_, *fossil_, signals_);
  }

  void TearDown() override {
    waiter_.reset();
    console_.reset();
    fossil_.reset();
    for (int fd : {keys_[0], keys_[1], line_[0], line_[1]}) close(fd);
  }

  Steady::duration TimeWait(int timeout_ms) {
    const Steady::time_point start = Steady::now();
    waiter_->WaitForInput(timeout_ms);
    return Steady::now() - start;
  }

  int keys_[2] = {-1, -1};
  int line_[2] = {-1, -1};
  testing::FakeEnvironment environment_;
  ProcessSignals signals_;
  std::unique_ptr<FossilDriver> fossil_;
  std::unique_ptr<LocalConsole> console_;
  std::unique_ptr<PollWaiter> waiter_;
};

TEST_F(PollWaiterTest, SleepsTheTimeoutWhenNothingArrives) { EXPECT_GE(TimeWait(80), milliseconds(80)); }

TEST_F(PollWaiterTest, WakesForTheLocalKeyboard) {
  ASSERT_EQ(write(keys_[1], "k", 1), 1);
  EXPECT_LT(TimeWait(5000), milliseconds(1000));
}

TEST_F(PollWaiterTest, WakesForTheCallersLine) {
  ASSERT_EQ(write(line_[1], "c", 1), 1);
  EXPECT_LT(TimeWait(5000), milliseconds(1000));
}

TEST_F(PollWaiterTest, SendsWhatTheDriverHoldsBeforeItBlocks) {
  FossilRegisters send;
  send.set_ah(0x01);
  send.set_al('?');
  fossil_->Int14(send);
  waiter_->WaitForInput(0);
  char got = 0;
  EXPECT_EQ(recv(line_[1], &got, 1, MSG_DONTWAIT), 1);
  EXPECT_EQ(got, '?');
}

TEST_F(PollWaiterTest, WakesForASignalAndDoesNotSpinAfterIt) {
  testing::InChildProcess([this] {
    raise(SIGHUP);
    EXPECT_LT(TimeWait(5000), milliseconds(1000));
    EXPECT_GE(TimeWait(80), milliseconds(80));
    EXPECT_TRUE(signals_.HangUpReceived());
  });
}

}  // namespace
}  // namespace fizz
