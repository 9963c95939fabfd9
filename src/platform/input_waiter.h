#pragma once

namespace fizz {

// The idle half of a key wait: blocks until the caller's line or the local
// keyboard has a byte, a signal arrives, or timeout_ms has passed.
class InputWaiter {
 public:
  virtual ~InputWaiter() = default;
  virtual void WaitForInput(int timeout_ms) = 0;
  // The same wait during a pause of the program rather than a key wait.
  virtual void Pause(int timeout_ms) { WaitForInput(timeout_ms); }
};

class FossilDriver;
class LocalConsole;
class ProcessSignals;

// poll() on the keyboard, the line and the signal pipe.
class PollWaiter final : public InputWaiter {
 public:
  PollWaiter(LocalConsole& console, FossilDriver& fossil, ProcessSignals& signals)
      : console_(console), fossil_(fossil), signals_(signals) {}
  void WaitForInput(int timeout_ms) override;

 private:
  LocalConsole& console_;
  FossilDriver& fossil_;
  ProcessSignals& signals_;
};

}  // namespace fizz
