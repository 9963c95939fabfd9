#pragma once

namespace fizz {

// What the BBS has told the door through signals: SIGHUP when the caller is
// gone (or the sysop's terminal closed), SIGTERM (or SIGINT) when it forces
// the door out.
class SignalWatch {
 public:
  virtual ~SignalWatch() = default;
  virtual bool HangUpReceived() = 0;
  virtual bool TerminateReceived() = 0;
};

// Installs the handlers (SIGHUP, SIGTERM, SIGINT; SIGPIPE ignored) for the process.
class ProcessSignals final : public SignalWatch {
 public:
  ProcessSignals();
  ~ProcessSignals() override;
  ProcessSignals(const ProcessSignals&) = delete;
  ProcessSignals& operator=(const ProcessSignals&) = delete;
  bool HangUpReceived() override;
  bool TerminateReceived() override;
  int WakeHandle() const;  // readable once a signal has arrived
};

}  // namespace fizz
