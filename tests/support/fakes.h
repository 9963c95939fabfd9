#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "platform/fossil/fossil.h"
#include "platform/input_waiter.h"
#include "platform/os/clock.h"
#include "platform/os/environment.h"
#include "platform/os/random.h"
#include "platform/os/signals.h"
#include "platform/pc_hardware.h"

namespace fizz::testing {

// Keys queued for the local keyboard, read in order.
class FakeKeyboard final : public Keyboard {
 public:
  void Press(std::string_view keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }
  bool KeyPressed() override { return !keys_.empty(); }
  std::uint8_t ReadKey() override;
  int WaitHandle() const override { return -1; }
  std::size_t Pending() const { return keys_.size(); }

 private:
  std::deque<std::uint8_t> keys_;
};

// Keeps the local output stream and counts beeps.
class RecordingView final : public ConsoleView {
 public:
  void Output(std::string_view bytes) override { output.append(bytes); }
  void Show(const ScreenMemory&, int, int) override { ++shows; }
  void Beep() override { ++beeps; }

  std::string output;  // every byte written to the local output
  int shows = 0;
  int beeps = 0;
};

// A FOSSIL driver under test control: records every call, holds what the
// caller "typed" and what was sent, and can drop carrier, time out or answer
// only the older initialisation function.
class FakeFossil final : public FossilDriver {
 public:
  enum class Answers { Both, Only04h, None };

  struct Port {
    std::deque<std::uint8_t> inbound;  // bytes the caller typed
    std::string sent;                  // bytes sent to the caller
    bool carrier = true;
    bool room_to_send = true;
    bool transmit_times_out = false;
    std::vector<int> dtr;              // every DTR change, 1 raise, 0 lower
    bool flow_control = false;
    bool initialised = false;
    std::optional<std::uint32_t> speed_bps;  // what the kit gave before initialising
  };

  void Int14(FossilRegisters& regs) override;
  int WaitHandle() const override { return -1; }
  bool BeforeWait() override {
    ++before_waits;
    return false;
  }
  void SetLineSpeed(std::uint16_t port, std::uint32_t bps) override {
    if (port < ports.size()) ports[port].speed_bps = bps;
  }
  void OfferDropFileLine(int port, const LineSetting& line) override { offered.emplace_back(port, line); }
  bool HasInput() const;
  static std::uint16_t StatusWord(const Port& port);  // what a status call answers

  int before_waits = 0;  // times the program told the driver it was about to wait
  Answers answers = Answers::Both;
  std::array<Port, 4> ports{};
  std::vector<FossilRegisters> calls;  // as passed in
  std::vector<std::pair<int, LineSetting>> offered;  // lines offered by the drop file
};

// Advances the manual clock through a wait when nothing is ready; on_idle may
// queue input to arrive "later".
class FakeWaiter final : public InputWaiter {
 public:
  FakeWaiter(ManualClock& clock, FakeKeyboard& keyboard, FakeFossil& fossil)
      : clock_(clock), keyboard_(keyboard), fossil_(fossil) {}
  void WaitForInput(int timeout_ms) override;
  // A pause with nothing ready passes as a plain delay of the clock would.
  void Pause(int timeout_ms) override;

  std::function<void()> on_idle;
  std::function<void()> on_pause;  // as on_idle, during pauses
  std::int64_t idle_ms = 0;  // total time spent waiting with nothing ready

 private:
  ManualClock& clock_;
  FakeKeyboard& keyboard_;
  FakeFossil& fossil_;

  bool Ready() const { return keyboard_.KeyPressed() || fossil_.HasInput(); }
  // Ready now, or once the hook (when there is one) has had its turn.
  bool ReadyAfter(const std::function<void()>& hook) const;
};

class FakeEnvironment final : public Environment {
 public:
  std::optional<std::string> Get(const std::string& name) const override;
  std::map<std::string, std::string> values;
};

class FakeSignals final : public SignalWatch {
 public:
  bool HangUpReceived() override { return hang_up; }
  bool TerminateReceived() override { return terminate; }
  bool hang_up = false;
  bool terminate = false;
};

// Gives the listed numbers in turn (each taken modulo n), then zeros.
class ScriptedRandom final : public Random {
 public:
  void Seed(std::uint32_t) override { ++seeds; }
  int Next(int n) override;
  std::deque<int> values;
  std::vector<int> asked;  // the n of every draw
  int seeds = 0;
};

class FakePc final : public PcHardware {
 public:
  std::uint8_t BiosVideoMode() override { return video_mode; }
  bool EgaProbeAnswers(int probe) override { return ega_probe == probe; }
  bool DesqviewPresent() override { return desqview; }
  void DesqviewVideoBuffer(std::uint16_t& segment, std::uint16_t& offset) override {
    segment = desqview_segment;
    offset = desqview_offset;
  }
  int DosMajorVersion() override { return 5; }
  bool SharingLoaded() override { return sharing; }

  std::uint8_t video_mode = 3;
  int ega_probe = 1;  // 0: no probe answers (a CGA)
  bool desqview = false;
  std::uint16_t desqview_segment = 0xB800;
  std::uint16_t desqview_offset = 0;
  bool sharing = false;
};

}  // namespace fizz::testing
