#include "platform/console/console.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/console/console_factory.h"
#include "platform/console/raw_console.h"
#include "platform/console/screen_text.h"
#include "platform/os/cp437.h"
#include "platform/os/signals.h"

namespace fizz {
namespace {

// What a wait watches for the keyboard: the console's first handle (an
// unwatched console has no others).
int KeyboardHandle(const LocalConsole& console) {
  std::vector<WaitHandle> handles;
  console.AddWaitHandles(handles);
  return handles.empty() ? -1 : handles.front().fd;
}

// Remembers what reached it, as the view of a console under test.
struct SeenView final : ConsoleView {
  void Output(std::string_view bytes) override { output.append(bytes); }
  void Show(const ScreenMemory& screen, int row, int column) override {
    shown_row_1 = screen.RowText(1);
    ++shows;
    cursor_row = row;
    cursor_column = column;
  }
  void Beep() override { ++beeps; }

  std::string output;
  std::string shown_row_1;
  int shows = 0;
  int cursor_row = 0;
  int cursor_column = 0;
  int beeps = 0;
};

struct LocalConsoleTest : ::testing::Test {
  LocalConsoleTest() : console(std::unique_ptr<ConsoleView>(view), std::make_unique<NoKeyboard>()) {}
  SeenView* view = new SeenView;
  LocalConsole console;
};

TEST_F(LocalConsoleTest, WriteRendersIntoScreenMemoryAndPassesEveryByteOn) {
  const std::string bytes = "Hi\x1b[1;31m!\r\n";
  console.Write(bytes);
  EXPECT_EQ(view->output, bytes);
  EXPECT_EQ(console.Screen().At(1, 1).ch, 'H');
  EXPECT_EQ(console.Screen().At(1, 3).ch, '!');
  EXPECT_EQ(console.Screen().At(1, 3).attr, 0x0C);
  EXPECT_EQ(console.CursorRow(), 2);
  EXPECT_EQ(console.CursorColumn(), 1);
}

TEST_F(LocalConsoleTest, EachBelBeepsOnce) {
  console.Write("a\a");
  console.Write(7);
  console.Write("b\a\x1b[\ac");  // two in one write, one breaking a sequence off
  EXPECT_EQ(view->beeps, 4);
  EXPECT_EQ(console.Screen().RowText(1).substr(0, 3), "abc");
}

TEST_F(LocalConsoleTest, PresentShowsTheScreenAndCursor) {
  console.Write("Hello\x1b[3;7H");
  EXPECT_EQ(view->cursor_row, 0);  // nothing shown before Present
  console.Present();
  EXPECT_EQ(view->shown_row_1.substr(0, 5), "Hello");
  EXPECT_EQ(view->cursor_row, 3);
  EXPECT_EQ(view->cursor_column, 7);
}

// A burst of lines is shown once per interval, not once per line; before a
// wait everything is shown whatever the time.
TEST_F(LocalConsoleTest, PresentShowsABurstOncePerIntervalAndPresentNowAlways) {
  console.Present();
  ASSERT_EQ(view->shows, 1);
  const auto start = std::chrono::steady_clock::now();
  for (int line = 0; line < 2000; ++line) {
    console.Write("a line of a long screen\r\n");
    console.Present();
  }
  const auto intervals = (std::chrono::steady_clock::now() - start) / LocalConsole::kPresentInterval;
  EXPECT_LE(view->shows, 2 + intervals);
  console.Write("\x1b[1;1HLast");
  console.PresentNow();
  EXPECT_EQ(view->shown_row_1.substr(0, 4), "Last");
  std::this_thread::sleep_for(LocalConsole::kPresentInterval);
  const int shows = view->shows;
  console.Write("\x1b[1;1HNext");
  console.Present();
  EXPECT_EQ(view->shows, shows + 1);  // the first of a new burst is shown at once
  EXPECT_EQ(view->shown_row_1.substr(0, 4), "Next");
}

TEST_F(LocalConsoleTest, ClearScreenUsesTheTextAttributeAndHomes) {
  console.Write("\x1b[44mtext\x1b[10;10Hmore");
  console.SetTextAttribute(0x07);
  console.ClearScreen();
  EXPECT_EQ(console.CursorRow(), 1);
  EXPECT_EQ(console.CursorColumn(), 1);
  for (int row : {1, 10, 25}) {
    for (int column : {1, 10, 80}) {
      EXPECT_EQ(console.Screen().At(row, column).ch, ' ');
      EXPECT_EQ(console.Screen().At(row, column).attr, 0x07);
    }
  }
}

TEST_F(LocalConsoleTest, ClearToEndOfLineLeavesTheCursorAndTheStartOfTheRow) {
  console.Write("abcdef\r\nnext");
  console.SetCursor(1, 3);
  console.SetTextAttribute(0x1F);
  console.ClearToEndOfLine();
  EXPECT_EQ(console.CursorRow(), 1);
  EXPECT_EQ(console.CursorColumn(), 3);
  EXPECT_EQ(console.Screen().At(1, 2).ch, 'b');
  EXPECT_EQ(console.Screen().At(1, 2).attr, 0x07);
  EXPECT_EQ(console.Screen().At(1, 3).ch, ' ');
  EXPECT_EQ(console.Screen().At(1, 3).attr, 0x1F);
  EXPECT_EQ(console.Screen().At(1, 80).attr, 0x1F);
  EXPECT_EQ(console.Screen().At(2, 1).ch, 'n');
}

TEST_F(LocalConsoleTest, TextAttributeLeavesTheColoursOfTheOutputStreamAlone) {
  console.Write("\x1b[1;33m");
  console.SetTextAttribute(0x07);
  console.ClearScreen();
  console.Write("a");
  console.ClearToEndOfLine();
  EXPECT_EQ(console.Screen().At(1, 1).attr, 0x0E);
  EXPECT_EQ(console.Screen().At(1, 2).attr, 0x07);

  // The stream's own clears use the stream's colours.
  console.Write("\x1b[K");
  EXPECT_EQ(console.Screen().At(1, 2).attr, 0x0E);
  console.Write("\x1b[2J");
  EXPECT_EQ(console.Screen().At(25, 80).attr, 0x0E);
}

TEST_F(LocalConsoleTest, ConsoleWithItsOwnDevicesIgnoresSettle) {
  console.Settle(ConsoleRole::Off);
  console.Write("x");
  EXPECT_EQ(view->output, "x");
}

TEST(ScreenAsTextTest, RowsAsUtf8WithoutTrailingBlanksOrBlankRows) {
  ScreenMemory screen;
  screen.Put(1, 1, {0xC9, 0x07});  // ╔
  screen.Put(1, 2, {0xCD, 0x07});  // ═
  screen.Put(1, 3, {0xFF, 0x07});  // a blank cell, like the spaces after it
  screen.Put(3, 2, {0x01, 0x07});  // ☺
  screen.Put(3, 3, {'!', 0x07});
  EXPECT_EQ(ScreenAsText(screen), "\u2554\u2550\n\n \u263a!\n");
}

TEST(Cp437Test, GlyphsOfThePcCharacterSet) {
  EXPECT_EQ(Cp437Glyph(0x00), U' ');
  EXPECT_EQ(Cp437Glyph('A'), U'A');
  EXPECT_EQ(Cp437Glyph(0x0C), U'\u2640');  // ♀
  EXPECT_EQ(Cp437Glyph(0x7F), U'\u2302');  // ⌂
  EXPECT_EQ(Cp437Glyph(0x80), U'\u00c7');  // Ç
  EXPECT_EQ(Cp437Glyph(0xDB), U'\u2588');  // █
  EXPECT_EQ(Cp437Glyph(0xE1), U'\u00df');  // ß
  EXPECT_EQ(Cp437Glyph(0xFE), U'\u25a0');  // ■
  EXPECT_EQ(Cp437Glyph(0xFF), U'\u00a0');
  for (int byte = 1; byte < 256; ++byte) {
    EXPECT_EQ(Cp437ByteFor(Cp437Glyph(static_cast<std::uint8_t>(byte))), byte) << "byte " << byte;
  }
}

// A pipe whose ends close with it.
struct Pipe {
  Pipe() {
    if (pipe(fds) != 0) std::abort();
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    if (fds[0] >= 0) close(fds[0]);
    fds[0] = -1;
  }
  void CloseWrite() {
    if (fds[1] >= 0) close(fds[1]);
    fds[1] = -1;
  }
  // Everything until the write end is closed everywhere.
  std::string ReadAll() const {
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    return text;
  }
  int fds[2] = {-1, -1};
};

TEST(RawStreamViewTest, WritesTheStreamWhenShown) {
  Pipe out;
  {
    RawStreamView view(out.fds[1]);
    view.Output("\x1b[2JHi");
    view.Output("\a");
    pollfd entry{out.fds[0], POLLIN, 0};
    EXPECT_EQ(poll(&entry, 1, 0), 0) << "written before Show";
    view.Show(ScreenMemory{}, 1, 1);
    view.Output("!");  // flushed when the view ends
  }
  out.CloseWrite();
  EXPECT_EQ(out.ReadAll(), "\x1b[2JHi\a!");
}

// A reader that keeps up takes each block whole: one write of a pipe's
// 64 KB, not 64 KB and a short second write for what came with the last piece.
TEST(RawStreamViewTest, ALongStreamGoesOutInBlocksAPipeHolds) {
  Pipe out;
  ASSERT_GE(fcntl(out.fds[1], F_SETPIPE_SZ, 1 << 20), 1 << 20);
  const auto queued = [&] {
    int bytes = 0;
    ioctl(out.fds[0], FIONREAD, &bytes);
    return bytes;
  };
  RawStreamView view(out.fds[1]);
  view.Output(std::string(65000, 'x'));
  view.Output(std::string(1000, 'y'));
  EXPECT_EQ(queued(), 65536) << "the block a pipe holds, the rest kept for the show";
  view.Show(ScreenMemory{}, 1, 1);
  EXPECT_EQ(queued(), 66000);
}

// Written through a descriptor of its own, so the one the BBS shares stays
// blocking, and a reader slower than the writer still gets every byte.
TEST(StreamWriterTest, APipeGetsAllOfALargeWriteAndKeepsItsFlags) {
  Pipe out;
  const int flags = fcntl(out.fds[1], F_GETFL);
  std::string screen;
  for (int i = 0; screen.size() < 300'000; ++i) screen += std::to_string(i) + ' ';
  std::string got;
  std::thread slow_reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    got = out.ReadAll();
  });
  {
    StreamWriter writer(out.fds[1]);
    EXPECT_TRUE(writer.WriteAll(screen));
    EXPECT_EQ(fcntl(out.fds[1], F_GETFL), flags);
  }
  out.CloseWrite();
  slow_reader.join();
  EXPECT_TRUE(got == screen);
}

// With the signals as the door sets them up, which ignore SIGPIPE.
TEST(RawStreamViewTest, AReaderThatHasGoneDoesNotEndTheProgram) {
  const ProcessSignals signals;
  Pipe out;
  out.CloseRead();
  RawStreamView view(out.fds[1]);
  view.Output(std::string(10000, 'x'));
  view.Show(ScreenMemory{}, 1, 1);
  EXPECT_FALSE(WriteAllBytes(out.fds[1], "more"));
}

TEST(RawKeyboardTest, EachByteIsAKeyUntilTheEndOfInput) {
  Pipe in;
  RawKeyboard keyboard(in.fds[0]);
  EXPECT_FALSE(keyboard.KeyPressed());
  EXPECT_EQ(keyboard.WaitHandle(), in.fds[0]);

  const std::string keys("a\0\x3b\r", 4);
  ASSERT_EQ(write(in.fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  in.CloseWrite();
  std::string read_keys;
  while (keyboard.KeyPressed()) read_keys.push_back(static_cast<char>(keyboard.ReadKey()));
  EXPECT_EQ(read_keys, keys);
  EXPECT_FALSE(keyboard.KeyPressed());
  EXPECT_EQ(keyboard.WaitHandle(), -1);
}

// Puts standard input and output on pipes (or standard output on a
// terminal) for the life of the test, for the console made for this process.
class StandardStreamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::fflush(stdout);
    saved_in_ = dup(STDIN_FILENO);
    saved_out_ = dup(STDOUT_FILENO);
    ASSERT_GE(saved_in_, 0);
    ASSERT_GE(saved_out_, 0);
    dup2(in_.fds[0], STDIN_FILENO);
  }
  void TearDown() override { Restore(); }

  void OutputToPipe() { dup2(out_.fds[1], STDOUT_FILENO); }
  void Restore() {
    if (saved_out_ < 0) return;
    dup2(saved_in_, STDIN_FILENO);
    dup2(saved_out_, STDOUT_FILENO);
    close(saved_in_);
    close(saved_out_);
    saved_in_ = saved_out_ = -1;
  }
  // What the console wrote, once the streams are back.
  std::string Written() {
    Restore();
    out_.CloseWrite();
    return out_.ReadAll();
  }
  void Type(const std::string& keys) {
    ASSERT_EQ(write(in_.fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  Pipe in_;
  Pipe out_;
  int saved_in_ = -1;
  int saved_out_ = -1;
};

TEST_F(StandardStreamsTest, UnsettledConsoleOnAPipeWritesWhatItKept) {
  OutputToPipe();
  {
    auto console = MakeLocalConsole();
    console->Write("\x1b[2JNo configuration file\r\n");
    console->Present();
    EXPECT_EQ(console->Screen().At(1, 1).ch, 'N');
  }
  EXPECT_EQ(Written(), "\x1b[2JNo configuration file\r\n");
}

TEST_F(StandardStreamsTest, SettledOnThePipesReplaysAndReadsRawKeys) {
  OutputToPipe();
  Type(std::string("1\0\x44", 3));
  std::string keys;
  {
    auto console = MakeLocalConsole();
    console->Write("before ");
    EXPECT_FALSE(console->KeyPressed());
    console->Settle(ConsoleRole::LocalVisit);
    console->Write("after");
    console->Present();
    while (console->KeyPressed()) keys.push_back(static_cast<char>(console->ReadKey()));
  }
  EXPECT_EQ(Written(), "before after");
  EXPECT_EQ(keys, std::string("1\0\x44", 3));
}

TEST_F(StandardStreamsTest, CallerOnTheStandardStreamsGetsNoLocalConsole) {
  OutputToPipe();
  Type("x");
  bool key_pressed = true;
  int wait_handle = 0;
  {
    auto console = MakeLocalConsole();
    console->Write("kept\r\n");
    console->Settle(ConsoleRole::Off);
    console->Write("more");
    console->Present();
    key_pressed = console->KeyPressed();
    wait_handle = KeyboardHandle(*console);
    EXPECT_EQ(console->Screen().At(2, 1).ch, 'm');  // the screen memory goes on as always
  }
  EXPECT_EQ(Written(), "");
  EXPECT_FALSE(key_pressed);
  EXPECT_EQ(wait_handle, -1);
}

// Beside a caller on a line, a standard output that is not a terminal (a
// BBS's log, say) is the sysop's screen no more than a pipe is: nothing goes
// there, and keys still come raw from standard input.
TEST_F(StandardStreamsTest, BesideACallerNothingIsWrittenOffATerminal) {
  OutputToPipe();
  Type("k");
  std::string keys;
  {
    auto console = MakeLocalConsole();
    console->Write("kept ");
    console->Settle(ConsoleRole::BesideTheCaller);
    console->Write("more");
    console->PresentNow();
    while (console->KeyPressed()) keys.push_back(static_cast<char>(console->ReadKey()));
  }
  EXPECT_EQ(Written(), "");
  EXPECT_EQ(keys, "k");
}

TEST_F(StandardStreamsTest, UnsettledConsoleOnATerminalLeavesTheScreenAsText) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  termios raw{};
  tcgetattr(terminal, &raw);
  cfmakeraw(&raw);
  tcsetattr(terminal, TCSANOW, &raw);
  dup2(terminal, STDOUT_FILENO);
  {
    auto console = MakeLocalConsole();
    console->Write("\x1b[1;31mMissing \xfe\x1b[3;2Hend   ");
  }
  Restore();
  close(terminal);

  std::string text;
  char buffer[1024];
  pollfd entry{master, POLLIN, 0};
  while (poll(&entry, 1, 100) > 0) {
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(master);
  EXPECT_EQ(text, "Missing \u25a0\n\n end\n");
}

// The sysop's terminal on a pseudo-terminal, driven by a console made in a
// child process (curses state belongs to the process). The child reports
// through its exit code; the test reads what reached the terminal.
class SysopTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(openpty(&controller_, &terminal_, nullptr, nullptr, nullptr), 0); }
  void TearDown() override {
    if (controller_ >= 0) close(controller_);
    if (terminal_ >= 0) close(terminal_);
  }

  // Runs child with the terminal as standard output and `input` as standard
  // input; what the terminal showed is collected while it runs.
  template <class Child>
  void Run(int input, Child child) {
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      setenv("TERM", "xterm", 1);
      dup2(input, STDIN_FILENO);
      dup2(terminal_, STDOUT_FILENO);
      close(controller_);
      _exit(child());
    }
    close(terminal_);
    terminal_ = -1;
  }

  // Reads the terminal until the child is gone (EIO) or nothing comes for 2 s.
  void ReadUntilQuiet() {
    char buffer[4096];
    pollfd entry{controller_, POLLIN, 0};
    while (poll(&entry, 1, 2000) > 0) {
      const ssize_t got = read(controller_, buffer, sizeof buffer);
      if (got <= 0) break;
      shown_.append(buffer, static_cast<std::size_t>(got));
    }
  }

  int ExitCode() {
    int status = 0;
    if (waitpid(child_, &status, 0) != child_ || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  int controller_ = -1;
  int terminal_ = -1;
  pid_t child_ = -1;
  std::string shown_;
};

TEST_F(SysopTerminalTest, WithKeysOnAPipeOnlyCellsReachTheTerminal) {
  Pipe keys;
  ASSERT_EQ(write(keys.fds[1], "k", 1), 1);
  Run(keys.fds[0], [] {
    auto console = MakeLocalConsole();
    console->Settle(ConsoleRole::BesideTheCaller);
    console->Write("\x1b]2;evil\x07" "caller");  // an echo of what a caller typed
    console->Present();
    if (!console->KeyPressed() || console->ReadKey() != 'k') return 2;
    return 0;
  });
  ReadUntilQuiet();
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_NE(shown_.find("caller"), std::string::npos);
  EXPECT_EQ(shown_.find("\x1b]2;"), std::string::npos);
}

// A terminal with no terminal description curses can use (TERM=pc3, a BBS's
// default) is given the stream itself, its own sequences and all.
TEST_F(SysopTerminalTest, ATerminalCursesCannotDriveGetsThePlainStream) {
  Pipe keys;
  Run(keys.fds[0], [] {
    setenv("TERM", "pc3", 1);
    auto console = MakeLocalConsole();
    console->Write("before ");
    console->Settle(ConsoleRole::BesideTheCaller);
    console->Write("\x1b[1;31mafter");
    console->PresentNow();
    return 0;
  });
  ReadUntilQuiet();
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_NE(shown_.find("before \x1b[1;31mafter"), std::string::npos) << shown_;
}

// After the sysop's terminal hangs up, the keyboard is at its end instead of
// being ready to read nothing for ever.
TEST_F(SysopTerminalTest, AHungUpTerminalEndsTheKeyboard) {
  Pipe ready;
  const int terminal = terminal_;
  const int ready_fd = ready.fds[1];
  Run(terminal, [ready_fd] {
    auto console = MakeLocalConsole();
    console->Settle(ConsoleRole::BesideTheCaller);
    console->Present();
    if (KeyboardHandle(*console) != 0) return 2;
    if (write(ready_fd, "r", 1) != 1) return 3;
    for (int i = 0; i < 200 && KeyboardHandle(*console) != -1; ++i) {
      console->KeyPressed();
      usleep(10'000);
    }
    if (KeyboardHandle(*console) != -1) return 4;
    return console->KeyPressed() ? 5 : 0;
  });
  ready.CloseWrite();
  char byte = 0;
  ASSERT_EQ(read(ready.fds[0], &byte, 1), 1);
  close(controller_);
  controller_ = -1;
  EXPECT_EQ(ExitCode(), 0);
}

}  // namespace
}  // namespace fizz
