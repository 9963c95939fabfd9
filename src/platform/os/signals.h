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
  // What the end of the object does: give the old handlers back, or, for the
  // program's own, also block the end signals for the rest of the process,
  // so one that comes while the finished door exits cannot kill it and the
  // BBS sees the door's exit code.
  enum class AtEnd { GiveBackHandlers, BlockUntilExit };

  explicit ProcessSignals(AtEnd at_end = AtEnd::GiveBackHandlers);
  ~ProcessSignals() override;
  ProcessSignals(const ProcessSignals&) = delete;
  ProcessSignals& operator=(const ProcessSignals&) = delete;
  bool HangUpReceived() override;
  bool TerminateReceived() override;
  int WakeHandle() const;  // readable once a signal has arrived

 private:
  AtEnd at_end_;
};

}  // namespace fizz
