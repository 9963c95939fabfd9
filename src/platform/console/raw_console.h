#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/console.h"

namespace fizz {

// Writes to a descriptor in as few write calls as it takes, never blocking
// inside one: a regular file takes everything at once, a socket is sent to
// without waiting, and a pipe or terminal is written through a non-blocking
// descriptor of its own for the same file (opened again through
// /proc/self/fd), so the description others share keeps its flags. Where
// none of these is possible, one PIPE_BUF piece follows each poll for room.
class StreamWriter {
 public:
  explicit StreamWriter(int fd);
  ~StreamWriter();
  StreamWriter(const StreamWriter&) = delete;
  StreamWriter& operator=(const StreamWriter&) = delete;

  // All of bytes, or false when it gave up: a reader that has gone (EPIPE:
  // the process ignores SIGPIPE while the door runs, see ProcessSignals, so
  // each write stays one system call), an I/O error, or a reader that takes
  // nothing for 30 seconds.
  bool WriteAll(std::string_view bytes);

 private:
  enum class Kind { File, Socket, OwnDescriptor, SharedDescriptor };
  long WriteSome(std::string_view bytes);

  int fd_ = -1;
  int own_fd_ = -1;
  Kind kind_ = Kind::SharedDescriptor;
};

// One StreamWriter's WriteAll.
bool WriteAllBytes(int fd, std::string_view bytes);

// The local output stream as DOS wrote it, for a standard output that is a
// pipe or a file: kept until the console shows it, then written in one go.
// Once a write fails, output is dropped.
class RawStreamView final : public ConsoleView {
 public:
  explicit RawStreamView(int fd = 1) : writer_(fd) {}
  ~RawStreamView() override { Flush(); }
  void Output(std::string_view bytes) override;
  void Show(const ScreenMemory&, int, int) override { Flush(); }
  void Beep() override {}  // the BEL itself is in the stream

 private:
  void Flush();

  StreamWriter writer_;
  std::string pending_;
  bool failed_ = false;
};

// Keys as raw bytes from standard input (a pipe, a file, or a terminal): each
// byte is one key, so a script can send NUL and a scan code for a function
// key; an LF or NUL right after a CR is the rest of an Enter (CR LF, CR NUL),
// not a key of its own. At end of input no key ever comes
// again.
class RawKeyboard final : public Keyboard {
 public:
  explicit RawKeyboard(int fd = 0) : fd_(fd) {}
  ~RawKeyboard() override;
  RawKeyboard(const RawKeyboard&) = delete;
  RawKeyboard& operator=(const RawKeyboard&) = delete;
  // A terminal read this way (one curses cannot drive) gives each key as it
  // is typed, unechoed, Ctrl-C and Enter (CR) as keys; its mode comes back
  // when the keyboard goes.
  void TakeTerminal();
  bool KeyPressed() override;
  std::uint8_t ReadKey() override;
  int WaitHandle() const override { return at_end_ ? -1 : fd_; }

 private:
  void Fill();

  int fd_ = 0;
  std::string buffer_;
  std::size_t next_ = 0;
  bool at_end_ = false;
  bool after_cr_ = false;
  std::optional<termios> terminal_mode_;
};

// No local screen at all (the caller has the standard streams).
class NoView final : public ConsoleView {
 public:
  void Output(std::string_view) override {}
  void Show(const ScreenMemory&, int, int) override {}
  void Beep() override {}
};

class NoKeyboard final : public Keyboard {
 public:
  bool KeyPressed() override { return false; }
  std::uint8_t ReadKey() override { return 0; }
  int WaitHandle() const override { return -1; }
};

}  // namespace fizz
