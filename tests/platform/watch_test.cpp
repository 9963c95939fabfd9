// The watch socket's names and lines, and the socket itself: made so no one
// else can take its place, replaced only when stale, gone with the visit,
// and open only to the door's user, root and (when allowed) the group.
#include <gtest/gtest.h>

#include <grp.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <optional>
#include <string>

#include "platform/console/console.h"
#include "platform/console/console_factory.h"
#include "platform/console/watch_protocol.h"
#include "platform/console/watch_socket.h"
#include "support/scratch_dir.h"

namespace fizz {
namespace {

using testing::ScratchDir;

constexpr uid_t kNobody = 65534;

struct NameCase {
  const char* node;
  std::optional<std::string> name;
};

TEST(WatchProtocolTest, SocketNamesStayInTheirDirectory) {
  const NameCase cases[] = {
      {"1", "fizzwell-node1.sock"}, {"01", "fizzwell-node1.sock"}, {" 7 ", "fizzwell-node7.sock"},
      {"00", "fizzwell-node0.sock"}, {"A", "fizzwell-nodeA.sock"},  {"", std::nullopt},
      {"..", std::nullopt},          {"/x", std::nullopt},          {"1/", std::nullopt},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(WatchSocketName(c.node), c.name) << c.node;
    if (c.name) {
      EXPECT_TRUE(NodeOfWatchSocket(*c.name).has_value()) << *c.name;
    }
  }
  EXPECT_EQ(NodeOfWatchSocket("fizzwell-node12.sock"), "12");
  for (const char* other : {"fizzwell-node01.sock", "fizzwell-node.sock", "tmux.sock", "fizzwell-node1.sockx"}) {
    EXPECT_FALSE(NodeOfWatchSocket(other).has_value()) << other;
  }
}

struct RequestCase {
  const char* line;
  WatchRequest::Kind kind;
  const char* terminal_type;
  bool utf8;
  int columns;
  int rows;
};

TEST(WatchProtocolTest, RequestsAreReadWholeOrNotAtAll) {
  using Kind = WatchRequest::Kind;
  const RequestCase cases[] = {
      {"watch xterm-256color 1 80x25", Kind::Watch, "xterm-256color", true, 80, 25},
      {"watch screen.xterm 0 132x50", Kind::Watch, "screen.xterm", false, 132, 50},
      {"size 100x40", Kind::Size, "", false, 100, 40},
      {"who", Kind::Who, "", false, 0, 0},
      {"watch ../../etc/x 1 80x25", Kind::Bad, "", false, 0, 0},
      {"watch .hidden 1 80x25", Kind::Bad, "", false, 0, 0},
      {"watch xterm 2 80x25", Kind::Bad, "", false, 0, 0},
      {"watch xterm 1 80x25 more", Kind::Bad, "", false, 0, 0},
      {"size 0x25", Kind::Bad, "", false, 0, 0},
      {"size 80x1001", Kind::Bad, "", false, 0, 0},
      {"size 80x", Kind::Bad, "", false, 0, 0},
      {"size -80x25", Kind::Bad, "", false, 0, 0},
      {"who ", Kind::Bad, "", false, 0, 0},
      {"", Kind::Bad, "", false, 0, 0},
  };
  for (const RequestCase& c : cases) {
    const WatchRequest request = ParseWatchRequest(c.line);
    EXPECT_EQ(request.kind, c.kind) << c.line;
    EXPECT_EQ(request.terminal_type, c.terminal_type) << c.line;
    EXPECT_EQ(request.utf8, c.utf8) << c.line;
    EXPECT_EQ(request.columns, c.columns) << c.line;
    EXPECT_EQ(request.rows, c.rows) << c.line;
  }
  const std::string line = WatchLine("xterm", true, 90, 30);
  EXPECT_EQ(line, "watch xterm 1 90x30\n");
  EXPECT_EQ(ParseWatchRequest(SizeLine(90, 30).substr(0, 10)).rows, 30);
}

TEST(WatchProtocolTest, LinesComeWholeAndALongOneSpoilsTheStream) {
  WatchLineReader reader;
  reader.Feed("who\nsi");
  EXPECT_EQ(reader.Next(), "who");
  EXPECT_EQ(reader.Next(), std::nullopt);
  reader.Feed("ze 80x25\n");
  EXPECT_EQ(reader.Next(), "size 80x25");

  WatchLineReader flooded;
  flooded.Feed("who\n" + std::string(kMaxWatchLine + 1, 'x'));
  EXPECT_EQ(flooded.Next(), "who");
  EXPECT_EQ(flooded.Next(), std::nullopt);
  EXPECT_TRUE(flooded.Spoilt());
  flooded.Feed("who\n");
  EXPECT_EQ(flooded.Next(), std::nullopt);
}

TEST(WatchProtocolTest, AVisitLineReadsBack) {
  const VisitSummary visit{"1", "Jane Doe", 42, "12-26-26 02:30:01"};
  const std::string line = VisitLine(visit);
  const std::optional<VisitSummary> read = ParseVisitLine(line.substr(0, line.size() - 1));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->node, "1");
  EXPECT_EQ(read->caller, "Jane Doe");
  EXPECT_EQ(read->minutes_left, 42);
  EXPECT_EQ(read->since, "12-26-26 02:30:01");
  EXPECT_FALSE(ParseVisitLine("visit 1\tJane\tmany\tnow").has_value());
}

// Whatever answers on the socket puts no escape sequence on the terminal.
TEST(WatchProtocolTest, TheDoorsTextReachesTheTerminalWithoutControls) {
  const std::pair<std::string, std::string> cases[] = {
      {"Jos\xC3\xA9 \xE2\x95\x90", "Jos\xC3\xA9 \xE2\x95\x90"},
      {"\x1B[2J\x1B]0;x\x07Jane\x7F", "[2J]0;xJane"},
      {"\xC2\x9B" "31mred\xC2\xA0", "31mred\xC2\xA0"},
      {"a\rb\nc\td", "abcd"},
      {"\xC2\xC2\x9B\x9B" "2J", "2J"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(ShownText(text), shown) << text;
  const std::optional<VisitSummary> read = ParseVisitLine("visit 1\tJa\x1B[31mne\t5\t\x1B[2Jnow");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->caller, "Ja[31mne");
  EXPECT_EQ(read->since, "[2Jnow");
}

// A socket of the given name in the directory that no one listens on.
void LeaveStaleSocket(const std::filesystem::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st.st_mode;
}

TEST(WatchSocketTest, MadeForItsOwnerAloneAndGoneWithIt) {
  ScratchDir dir;
  const std::filesystem::path path = dir.path() / "fizzwell-node1.sock";
  {
    std::optional<ListeningSocket> socket = ListeningSocket::Open(dir.path().string(), "fizzwell-node1.sock", false);
    ASSERT_TRUE(socket.has_value());
    EXPECT_TRUE(S_ISSOCK(ModeOf(path)));
    EXPECT_EQ(ModeOf(path) & 0777, 0600u);
    Connection connection = ConnectTo(dir.path().string(), "fizzwell-node1.sock");
    EXPECT_TRUE(connection.fd.Valid()) << connection.error;
    EXPECT_TRUE(socket->Accept().Valid());
    EXPECT_FALSE(socket->Accept().Valid());  // nothing more waits, and nothing blocks
    // A second visit of the node finds it answered and leaves it alone.
    EXPECT_FALSE(ListeningSocket::Open(dir.path().string(), "fizzwell-node1.sock", false).has_value());
    EXPECT_TRUE(S_ISSOCK(ModeOf(path)));
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
  EXPECT_NE(ConnectTo(dir.path().string(), "fizzwell-node1.sock").error, 0);
}

TEST(WatchSocketTest, AStaleSocketIsReplacedAndNothingElseIsTouched) {
  ScratchDir dir;
  const std::filesystem::path path = dir.path() / "fizzwell-node1.sock";
  LeaveStaleSocket(path);
  {
    std::optional<ListeningSocket> socket = ListeningSocket::Open(dir.path().string(), "fizzwell-node1.sock", false);
    ASSERT_TRUE(socket.has_value());
    EXPECT_TRUE(ConnectTo(dir.path().string(), "fizzwell-node1.sock").fd.Valid());
  }

  // A link by that name is never followed, nor removed; nor is a file.
  dir.Write("target", "kept");
  std::filesystem::create_symlink(dir.path() / "target", path);
  EXPECT_FALSE(ListeningSocket::Open(dir.path().string(), "fizzwell-node1.sock", false).has_value());
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(dir.Read("target"), "kept");
  std::filesystem::remove(path);
  dir.Write("fizzwell-node1.sock", "a file");
  EXPECT_FALSE(ListeningSocket::Open(dir.path().string(), "fizzwell-node1.sock", false).has_value());
  EXPECT_EQ(dir.Read("fizzwell-node1.sock"), "a file");

  // A socket another visit made after this one's is left to that visit.
  std::filesystem::remove(path);
  {
    std::optional<ListeningSocket> socket = ListeningSocket::Open(dir.path().string(), "fizzwell-node1.sock", false);
    ASSERT_TRUE(socket.has_value());
    std::filesystem::remove(path);
    LeaveStaleSocket(path);
  }
  EXPECT_TRUE(S_ISSOCK(ModeOf(path)));
}

TEST(WatchSocketTest, ALongDirectoryIsNoBarToTheSocket) {
  ScratchDir dir;
  std::filesystem::path deep = dir.path();
  while (deep.string().size() < 300) deep /= std::string(60, 'd');
  std::filesystem::create_directories(deep);
  std::optional<ListeningSocket> socket = ListeningSocket::Open(deep.string(), "fizzwell-node1.sock", false);
  ASSERT_TRUE(socket.has_value());
  EXPECT_TRUE(ConnectTo(deep.string(), "fizzwell-node1.sock").fd.Valid());
  EXPECT_EQ(std::filesystem::current_path(), dir.path());  // back where it was
}

// Connects as another user and tells whether the door would take the peer.
bool MayWatchAs(ListeningSocket& socket, const std::string& dir, uid_t uid, gid_t gid, bool group) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0) _exit(2);
    Connection connection = ConnectTo(dir, "fizzwell-node1.sock");
    pause();
    _exit(connection.fd.Valid() ? 0 : 1);
  }
  UniqueFd peer;
  for (int tries = 0; tries < 500 && !peer.Valid(); ++tries) {
    peer = socket.Accept();
    if (!peer.Valid()) usleep(10'000);
  }
  const bool may = peer.Valid() && socket.MayWatch(peer.Get(), group);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(peer.Valid());
  return may;
}

TEST(WatchSocketTest, TheCredentialsDecideNotOnlyTheMode) {
  ScratchDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chown(dir.path().c_str(), 0, 4242), 0);
  std::optional<ListeningSocket> socket = ListeningSocket::Open(dir.path().string(), "fizzwell-node1.sock", true);
  ASSERT_TRUE(socket.has_value());
  const std::filesystem::path path = dir.path() / "fizzwell-node1.sock";
  struct stat st {};
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, 4242u);  // the directory's group may reach it
  EXPECT_EQ(st.st_mode & 0777, 0660u);
  // Opened to all by mistake: the door still asks who is there.
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  EXPECT_FALSE(MayWatchAs(*socket, dir.path().string(), kNobody, kNobody, true));
  EXPECT_TRUE(MayWatchAs(*socket, dir.path().string(), kNobody, 4242, true));
  EXPECT_FALSE(MayWatchAs(*socket, dir.path().string(), kNobody, 4242, false));
  EXPECT_TRUE(MayWatchAs(*socket, dir.path().string(), 0, 0, false));
  const std::string text = socket->RefusalText(-1, false);
  EXPECT_NE(text.find("only the door's own user and root may"), std::string::npos) << text;
}

// Serves the console's watchers until the condition holds; false after 5 s.
bool ServedUntil(LocalConsole& console, const std::function<bool()>& condition) {
  for (int tries = 0; tries < 500; ++tries) {
    console.ServeWatchers();
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// What has come on a descriptor so far, without waiting.
std::string Available(int fd) {
  std::string bytes;
  char chunk[4096];
  pollfd entry{fd, POLLIN, 0};
  while (poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  return bytes;
}

// A watcher as `fizzwell --watch` is one: a terminal (a pseudo-terminal of
// the test's, left raw) passed over its connection.
struct TestWatcher {
  TestWatcher() {
    EXPECT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    termios raw{};
    EXPECT_EQ(tcgetattr(terminal, &raw), 0);
    cfmakeraw(&raw);
    EXPECT_EQ(tcsetattr(terminal, TCSANOW, &raw), 0);
  }
  ~TestWatcher() {
    close(master);
    close(terminal);
  }
  TestWatcher(const TestWatcher&) = delete;
  TestWatcher& operator=(const TestWatcher&) = delete;

  bool Attach(const std::filesystem::path& dir, const std::string& type = "xterm") {
    connection = ConnectTo(dir.string(), "fizzwell-node1.sock");
    return connection.fd.Valid() && SendLine(connection.fd.Get(), WatchLine(type, true, 80, 25), terminal);
  }
  void Read() {
    answers += Available(connection.fd.Get());
    screen += Available(master);
  }
  bool Shown(const std::string& text) const { return answers.starts_with("ok\n") && screen.find(text) != std::string::npos; }

  int master = -1;
  int terminal = -1;
  Connection connection;
  std::string answers;
  std::string screen;
};

// A console with no view of its own that says hello, open to watchers.
std::unique_ptr<LocalConsole> WatchedConsole(const ScratchDir& dir) {
  std::unique_ptr<LocalConsole> console = MakeLocalConsole();
  console->Settle(ConsoleRole::Off);
  console->Write("Hello, sysop");
  console->OpenWatch({(dir.path() / "node1.cfg").string(), "1", false, [] { return VisitSummary{}; }});
  return console;
}

// The door's end with two watchers: both see the screen, the keys of both
// come out of the console as local keys (an extended key whole), F12
// detaches one with word why, and the socket goes with the console.
TEST(WatchPointTest, TwoWatchersSeeTheScreenTypeLocalKeysAndF12DetachesOne) {
  ScratchDir dir;
  TestWatcher first;
  TestWatcher second;
  {
    std::unique_ptr<LocalConsole> console = WatchedConsole(dir);
    ASSERT_TRUE(dir.Exists("fizzwell-node1.sock"));
    ASSERT_TRUE(first.Attach(dir.path()));
    ASSERT_TRUE(second.Attach(dir.path()));
    ASSERT_TRUE(ServedUntil(*console, [&] {
      first.Read();
      second.Read();
      return first.Shown("Hello, sysop") && second.Shown("Hello, sysop");
    })) << first.answers << second.answers;

    // F3 from one, a plain key from the other: the scan code follows its NUL.
    ASSERT_EQ(write(first.master, "\x1bOR", 3), 3);
    std::string keys;
    const auto keys_come = [&](std::size_t count) {
      return ServedUntil(*console, [&] {
        while (console->KeyPressed()) keys.push_back(static_cast<char>(console->ReadKey()));
        return keys.size() >= count;
      });
    };
    ASSERT_TRUE(keys_come(2));
    ASSERT_EQ(write(second.master, "x", 1), 1);
    ASSERT_TRUE(keys_come(3));
    EXPECT_EQ(keys, std::string("\0\x3Dx", 3));

    console->Write(" and again");
    console->PresentNow();
    ASSERT_TRUE(ServedUntil(*console, [&] {
      first.Read();
      second.Read();
      return first.Shown("again") && second.Shown("again");
    }));

    ASSERT_EQ(write(first.master, "\x1b[24~", 5), 5);
    ASSERT_TRUE(ServedUntil(*console, [&] {
      first.Read();
      return first.answers.ends_with("end Detached; the visit goes on.\n");
    })) << first.answers;
    EXPECT_FALSE(console->KeyPressed());  // the detach key is no key of the visit's
    second.Read();
    EXPECT_EQ(second.answers, "ok\n");  // the other watches on
  }
  second.Read();
  EXPECT_TRUE(second.answers.ends_with("end The visit has ended.\n")) << second.answers;
  EXPECT_FALSE(dir.Exists("fizzwell-node1.sock"));
}

// A terminal described as 24 rows (vt100 moves the cursor down a row at a
// time where it can): its scrolling region spans the window it has, at
// attach and after a resize, or a move down stops short of the last row.
TEST(WatchPointTest, TheScrollingRegionSpansTheWatchersWindow) {
  ScratchDir dir;
  TestWatcher watcher;
  std::unique_ptr<LocalConsole> console = WatchedConsole(dir);
  ASSERT_TRUE(watcher.Attach(dir.path(), "vt100"));
  ASSERT_TRUE(ServedUntil(*console, [&] {
    watcher.Read();
    return watcher.Shown("Hello, sysop");
  })) << watcher.answers;
  EXPECT_NE(watcher.screen.find("\x1b[1;25r"), std::string::npos);
  EXPECT_EQ(watcher.screen.find("\x1b[1;24r"), std::string::npos);

  watcher.screen.clear();
  ASSERT_TRUE(SendLine(watcher.connection.fd.Get(), SizeLine(90, 30)));
  EXPECT_TRUE(ServedUntil(*console, [&] {
    watcher.Read();
    return watcher.screen.find("\x1b[1;30r") != std::string::npos;
  })) << watcher.screen;
}

}  // namespace
}  // namespace fizz
