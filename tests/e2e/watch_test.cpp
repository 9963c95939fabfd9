// The sysop watching a visit from a terminal of their own: the door with its
// caller on a socket pair, `fizzwell --watch` in tmux, attached mid-visit.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/line_visit.h"
#include "e2e/terminal.h"
#include "platform/os/cp437.h"
#include "support/scratch_dir.h"

namespace fizz::testing {
namespace {

using namespace std::chrono_literals;

const std::string kAnsiQuestion = "Do you have ANSI.SYS installed [Y/N] ?";
const std::string kAnyKey = "Press [ANY KEY] to continue..";
const std::string kSocket = "fizzwell-node1.sock";
constexpr int kCallerRows = 23;  // rows 24 and 25 are the status line's

std::string Trimmed(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// Asks every 20 ms for 15 s.
bool Eventually(const std::function<bool()>& condition) {
  for (int tries = 0; tries < 750; ++tries) {
    if (condition()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// The pane's rows 1..23 hold the characters of the caller's screen model.
bool PaneShowsTheCallersScreen(Terminal& pane, const Caller& caller) {
  return Eventually([&] {
    const std::vector<std::string> rows = pane.Screen();
    for (int row = 1; row <= kCallerRows; ++row) {
      if (Trimmed(rows[row - 1]) != Trimmed(Cp437ToUtf8(caller.Cells().RowText(row)))) return false;
    }
    return true;
  });
}

std::string PaneText(Terminal& pane) {
  std::string text;
  for (const std::string& row : pane.Screen()) text += row + "\n";
  return text;
}

// The watcher from another working directory, as a sysop runs it: the pane's
// own process, or (with a prefix) in a shell that then shows its exit code.
std::string WatchCommand(const LineVisit& visit, const std::string& prefix = "exec ") {
  const std::string watch =
      "cd / && " + prefix + FIZZWELL_BINARY + " --watch " + Quote((visit.game().dir.path() / "fizzwell.cfg").string());
  return prefix == "exec " ? watch : watch + "; echo watch-exit $?; sleep 60";
}

bool SocketGone(const LineVisit& visit) {
  return Eventually([&] { return !visit.game().dir.Exists(kSocket); });
}

// The watcher has attached: the status bar's last row is on the pane.
bool Attached(Terminal& pane) { return pane.WaitFor(25, "[F10] Return to BBS"); }

// The visit is over for the watcher too: told so, and the socket gone.
void EndedForTheWatcher(Terminal& pane, const LineVisit& visit) {
  EXPECT_TRUE(pane.WaitForAnywhere("The visit has ended.")) << PaneText(pane);
  EXPECT_TRUE(SocketGone(visit));
}

// The caller past the ANSI question, at the title.
void ToTheTitle(LineVisit& visit) {
  ASSERT_TRUE(visit.WaitFor(kAnsiQuestion)) << visit.caller().Screen();
  visit.caller().Type("Y" + visit.Enter());
  ASSERT_TRUE(visit.WaitFor(kAnyKey)) << visit.caller().Screen();
  ASSERT_TRUE(visit.caller().WaitForQuiet(visit.door(), 200ms, 10s));
}

TEST(WatchTest, TheWatcherSeesTheCallersScreenAndTypesAtTheLocalKeyboard) {
  LineVisit visit(Kind::SocketPairRaw);
  ToTheTitle(visit);
  ScratchDir sysop;

  const auto started = std::chrono::steady_clock::now();
  Terminal pane(sysop.path(), WatchCommand(visit));
  ASSERT_TRUE(Attached(pane)) << PaneText(pane);
  const auto attached = std::chrono::steady_clock::now();
  RecordProperty("attach_ms", static_cast<int>((attached - started) / 1ms));
  EXPECT_TRUE(PaneShowsTheCallersScreen(pane, visit.caller())) << PaneText(pane) << visit.caller().Screen();
  EXPECT_TRUE(pane.WaitFor(24, "Time Left:")) << PaneText(pane);

  pane.Keys("F3");
  EXPECT_TRUE(pane.WaitFor(24, "Program started on:")) << PaneText(pane);
  EXPECT_TRUE(pane.WaitFor(25, "[Snoop ON]")) << PaneText(pane);

  // A window too small for the screen is told so; made large again, it
  // shows the screen whole.
  pane.Resize(60, 20);
  EXPECT_TRUE(pane.WaitForAnywhere("needs a window of 80x25;") && pane.WaitForAnywhere("60x20.")) << PaneText(pane);
  pane.Resize(80, 25);
  EXPECT_TRUE(pane.WaitFor(24, "Program started on:")) << PaneText(pane);
  EXPECT_TRUE(PaneShowsTheCallersScreen(pane, visit.caller())) << PaneText(pane);

  // A watcher that types nothing holds nothing up: the caller's key takes
  // the title on to the menu, which both screens then show.
  visit.caller().Type(" ");
  ASSERT_TRUE(visit.WaitFor("Your choice:")) << visit.caller().Screen();
  ASSERT_TRUE(visit.caller().WaitForQuiet(visit.door(), 200ms, 10s));
  EXPECT_TRUE(PaneShowsTheCallersScreen(pane, visit.caller())) << PaneText(pane) << visit.caller().Screen();

  // The watcher's key is the local keyboard's: the menu takes it.
  pane.Keys("2");
  ASSERT_TRUE(visit.WaitFor("- Instructions for The Fizzwell Stand -")) << visit.caller().Screen();
  ASSERT_TRUE(visit.caller().WaitForQuiet(visit.door(), 200ms, 10s));
  EXPECT_TRUE(PaneShowsTheCallersScreen(pane, visit.caller())) << PaneText(pane) << visit.caller().Screen();

  // The list of the directory's visits names this one.
  ChildProcess who(visit.game().dir.path(), {FIZZWELL_BINARY, "--who", "."});
  ASSERT_EQ(who.WaitForExit(15s), 0);
  EXPECT_NE(who.Output().find("1\tJane Doe\t"), std::string::npos) << who.Output();

  // F9 hangs up on the caller, with its code and record.
  pane.Keys("F9");
  const std::optional<int> code = visit.door().WaitForExit(30s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 77);
  const std::vector<std::string> log = SplitDosLines(visit.game().dir.Read("PROG_ERR.LOG"));
  ASSERT_GE(log.size(), 4u) << visit.game().dir.Read("PROG_ERR.LOG");
  EXPECT_EQ(log[1], "Program Termination");
  EXPECT_EQ(log[3], "77");
  EndedForTheWatcher(pane, visit);
  EXPECT_TRUE(pane.WaitForExit());
}

// A watcher whose terminal has no UTF-8 sees the title's frame in the
// terminal's line drawing, not as blanks.
TEST(WatchTest, AWatcherWithoutUtf8SeesTheLinesDrawn) {
  LineVisit visit(Kind::SocketPairRaw);
  ToTheTitle(visit);
  ScratchDir sysop;
  Terminal pane(sysop.path(), WatchCommand(visit, "LC_ALL=C LANG=C "));
  ASSERT_TRUE(Attached(pane)) << PaneText(pane);
  // The frame's top row: 79 cells, corner to corner, none of them blank.
  EXPECT_TRUE(Eventually([&] {
    const std::string frame = pane.Screen()[0];
    return frame.size() >= 79 && frame.substr(0, 79).find(' ') == std::string::npos;
  })) << PaneText(pane);
  EXPECT_TRUE(pane.WaitForAnywhere("FRESH FIZZ")) << PaneText(pane);
}

// With the caller on the standard streams the door has no local console at
// all; its screen memory is kept all the same, and a watcher gets the sysop's
// keys back.
TEST(WatchTest, AVisitWithoutALocalConsoleIsWatchedAndEndedWithF10) {
  LineVisit visit(Kind::StandardStreamsSocket);
  ToTheTitle(visit);
  ScratchDir sysop;
  Terminal pane(sysop.path(), WatchCommand(visit));
  ASSERT_TRUE(Attached(pane)) << PaneText(pane);
  EXPECT_TRUE(PaneShowsTheCallersScreen(pane, visit.caller())) << PaneText(pane) << visit.caller().Screen();

  pane.Keys("F3");
  ASSERT_TRUE(pane.WaitFor(25, "[Snoop ON]")) << PaneText(pane);
  pane.Keys("M-d");
  EXPECT_TRUE(pane.WaitFor(25, "[Snoop OFF]")) << PaneText(pane);

  pane.Keys("F10");
  EXPECT_TRUE(visit.WaitFor("Sysop has requested you return to the bbs..")) << visit.caller().Screen();
  EXPECT_EQ(visit.door().WaitForExit(30s), 0);
  EndedForTheWatcher(pane, visit);
}

TEST(WatchTest, AWatcherDetachesOrIsKilledAndTheVisitGoesOnToItsNormalEnd) {
  LineVisit visit(Kind::SocketPairRaw);
  ToTheTitle(visit);
  ScratchDir sysop;
  {
    Terminal pane(sysop.path(), WatchCommand(visit));
    ASSERT_TRUE(Attached(pane)) << PaneText(pane);
    pane.Keys("F12");
    EXPECT_TRUE(pane.WaitForAnywhere("Detached; the visit goes on.")) << PaneText(pane);
    EXPECT_TRUE(pane.WaitForExit());
  }
  Terminal pane(sysop.path(), WatchCommand(visit));
  ASSERT_TRUE(Attached(pane)) << PaneText(pane);
  ASSERT_EQ(kill(pane.Pid(), SIGKILL), 0);
  EXPECT_TRUE(pane.WaitForExit());

  visit.caller().Type(" ");
  ASSERT_TRUE(visit.WaitFor("Your choice:")) << visit.caller().Screen();
  visit.caller().Type("4");
  ASSERT_TRUE(visit.WaitFor("- Thanks for using The Fizzwell Stand -")) << visit.caller().Screen();
  EXPECT_EQ(visit.door().WaitForExit(30s), 0);
  EXPECT_TRUE(SocketGone(visit));
}

TEST(WatchTest, AnotherUserIsRefusedWithAMessageAndTheVisitGoesOn) {
  LineVisit visit(Kind::SocketPairRaw);
  ToTheTitle(visit);
  // The other user can reach the directory, the program and its terminal.
  const std::filesystem::path& dir = visit.game().dir.path();
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  struct stat parent {};
  ASSERT_EQ(stat(dir.parent_path().c_str(), &parent), 0);
  ASSERT_NE(parent.st_mode & S_IXOTH, 0u) << dir.parent_path() << " must be searchable by other users";
  ScratchDir sysop;
  const std::string watch = WatchCommand(visit, "setpriv --reuid=65534 --regid=65534 --clear-groups ");
  {
    // The socket's mode keeps the other user out before the door is asked.
    Terminal pane(sysop.path(), watch);
    EXPECT_TRUE(pane.WaitForAnywhere("you may not watch node 1")) << PaneText(pane);
    EXPECT_TRUE(pane.WaitForAnywhere("watch-exit 1")) << PaneText(pane);
  }
  {
    // Past a socket mode opened by mistake, the door's check of the peer
    // still refuses.
    ASSERT_EQ(chmod((dir / kSocket).c_str(), 0666), 0);
    Terminal pane(sysop.path(), watch);
    EXPECT_TRUE(pane.WaitForAnywhere("Refused: user 65534 may not watch this node")) << PaneText(pane);
    EXPECT_TRUE(pane.WaitForAnywhere("watch-exit 1")) << PaneText(pane);
  }
  visit.caller().Type(" ");
  ASSERT_TRUE(visit.WaitFor("Your choice:")) << visit.caller().Screen();
  visit.caller().Type("4");
  EXPECT_EQ(visit.door().WaitForExit(30s), 0);
  EXPECT_TRUE(SocketGone(visit));
}

TEST(WatchTest, TheSocketGoesWithAVisitWhoseCallerHangsUpWhileWatched) {
  LineVisit visit(Kind::SocketPairRaw);
  ToTheTitle(visit);
  ScratchDir sysop;
  Terminal pane(sysop.path(), WatchCommand(visit));
  ASSERT_TRUE(Attached(pane)) << PaneText(pane);
  visit.caller().Hangs();
  EXPECT_EQ(visit.door().WaitForExit(30s), 1);
  EndedForTheWatcher(pane, visit);
}

TEST(WatchTest, TheSocketGoesWithAVisitEndedBySigtermAndThenThereIsNothingToWatch) {
  LineVisit visit(Kind::SocketPairRaw);
  ToTheTitle(visit);
  ASSERT_TRUE(visit.game().dir.Exists(kSocket));
  visit.door().Signal(SIGTERM);
  EXPECT_EQ(visit.door().WaitForExit(30s), 8);
  EXPECT_TRUE(SocketGone(visit));

  ScratchDir sysop;
  Terminal pane(sysop.path(), WatchCommand(visit, " "));
  EXPECT_TRUE(pane.WaitForAnywhere("no visit is running on node 1")) << PaneText(pane);
  EXPECT_TRUE(pane.WaitForAnywhere("watch-exit 1")) << PaneText(pane);
}

// Another user's socket at the node's name, in a directory anyone may write:
// it reports down a pipe how many descriptors came to it.
pid_t PlantedSocket(const std::filesystem::path& dir, int report_fd) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (dir / kSocket).string();
  std::memcpy(address.sun_path, path.c_str(), std::min(path.size(), sizeof address.sun_path - 1));
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (setgid(65534) != 0 || setuid(65534) != 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 1) != 0) {
    _exit(1);
  }
  pollfd entry{fd, POLLIN, 0};
  char got = 0;
  if (poll(&entry, 1, 15000) == 1) {
    const int peer = accept(fd, nullptr, nullptr);
    char byte = 0;
    iovec part{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    pollfd sent{peer, POLLIN, 0};
    if (poll(&sent, 1, 2000) == 1 && recvmsg(peer, &message, 0) > 0 && CMSG_FIRSTHDR(&message) != nullptr) got = 1;
  }
  _exit(write(report_fd, &got, 1) == 1 ? 0 : 1);
}

TEST(WatchTest, ASocketPlantedByAnotherUserIsNotGivenTheTerminal) {
  ScratchDir open_to_all;
  ASSERT_EQ(chmod(open_to_all.path().c_str(), 01777), 0);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t planted = PlantedSocket(open_to_all.path(), report[1]);
  close(report[1]);
  ASSERT_TRUE(Eventually([&] { return open_to_all.Exists(kSocket); }));

  ScratchDir sysop;
  const std::string config = Quote((open_to_all.path() / "fizzwell.cfg").string());
  Terminal pane(sysop.path(), std::string(FIZZWELL_BINARY) + " --watch " + config + " --node 1; echo watch-exit $?; sleep 60");
  EXPECT_TRUE(pane.WaitForAnywhere("of its group: not trusted")) << PaneText(pane);
  EXPECT_TRUE(pane.WaitForAnywhere("watch-exit 1")) << PaneText(pane);
  char got = 1;
  EXPECT_EQ(read(report[0], &got, 1), 1);
  EXPECT_EQ(got, 0) << "the terminal went to the other user's socket";
  close(report[0]);
  int status = 0;
  waitpid(planted, &status, 0);
}

}  // namespace
}  // namespace fizz::testing
