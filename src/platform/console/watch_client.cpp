#include "platform/console/watch_client.h"

#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/console/raw_console.h"
#include "platform/console/watch_protocol.h"
#include "platform/console/watch_socket.h"

namespace fizz {

namespace {

constexpr int kAnswerWaitMs = 5000;

int signal_write_fd = -1;

// The signal's number down a pipe, for the watcher's one poll.
void OnSignal(int number) {
  const int saved_errno = errno;
  const char byte = static_cast<char>(number);
  [[maybe_unused]] const ssize_t written = write(signal_write_fd, &byte, 1);
  errno = saved_errno;
}

void Say(const std::string& text) { WriteAllBytes(STDERR_FILENO, "fizzwell: " + text + "\n"); }

// The watcher's terminal in raw mode while attached, as it was afterwards.
class RawTerminal {
 public:
  explicit RawTerminal(int fd) : fd_(fd), flags_(fcntl(fd, F_GETFL)) {
    saved_ = tcgetattr(fd_, &before_) == 0;
    if (!saved_) return;
    termios raw = before_;
    cfmakeraw(&raw);
    tcsetattr(fd_, TCSANOW, &raw);
  }
  ~RawTerminal() {
    if (saved_) tcsetattr(fd_, TCSANOW, &before_);
    if (flags_ >= 0) fcntl(fd_, F_SETFL, flags_);
  }
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

 private:
  int fd_;
  int flags_;  // a door that shared this description may have left it non-blocking
  termios before_{};
  bool saved_ = false;
};

struct WindowSize {
  int columns = 80;
  int rows = 25;
};

WindowSize SizeOf(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return {};
  return {std::min<int>(size.ws_col, kMaxWatchWindow), std::min<int>(size.ws_row, kMaxWatchWindow)};
}

bool TerminalIsUtf8() {
  std::setlocale(LC_CTYPE, "");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

std::string NoVisitText(const std::string& node, const std::string& dir, const std::string& name, int error) {
  if (error == EACCES || error == EPERM) {
    return "you may not watch node " + node + ": only its door's own user and root may (" + dir + "/" + name +
           ": " + std::strerror(error) + ")";
  }
  return "no visit is running on node " + node + " (" + dir + "/" + name + ": " + std::strerror(error) + ")";
}

// Waits up to timeout_ms for a line from the door; nothing at its end.
std::optional<std::string> NextLine(int fd, WatchLineReader& reader, int timeout_ms) {
  for (;;) {
    if (std::optional<std::string> line = reader.Next()) return line;
    if (reader.Spoilt()) return std::nullopt;
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, timeout_ms) <= 0) return std::nullopt;
    std::string bytes;
    std::vector<UniqueFd> passed;  // the door passes none; any that came are closed
    if (ReceiveSome(fd, bytes, passed) == Received::End) return std::nullopt;
    reader.Feed(bytes);
  }
}

// What the door's line says to the watcher: the text after its word.
std::string TextAfter(const std::string& line, std::string_view word) {
  return ShownText(std::string_view(line).substr(word.size() + 1));
}

// Who answers at the socket, when it is not one this terminal may go to: in
// a directory others may write, anyone could have put a socket by its name.
std::optional<std::string> UntrustedDoorText(int socket, const std::string& dir, const std::string& name) {
  if (DoorMayBeTrusted(socket, dir)) return std::nullopt;
  const std::optional<uid_t> user = PeerUser(socket);
  return dir + "/" + name + " is answered by " + (user ? "user " + std::to_string(*user) : "an unknown user") +
         ", who neither owns " + dir + " nor is of its group: not trusted";
}

class SignalPipe {
 public:
  SignalPipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    read_ = UniqueFd(fds[0]);
    write_ = UniqueFd(fds[1]);
    signal_write_fd = write_.Get();
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGWINCH, SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaction(number, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
  }
  int Fd() const { return read_.Get(); }
  // The signals that came: true when one ends the watch; a window change
  // sets resized.
  bool Drain(bool& resized) const {
    char byte = 0;
    bool end = false;
    while (read(read_.Get(), &byte, 1) == 1) {
      if (byte == SIGWINCH) {
        resized = true;
      } else {
        end = true;
      }
    }
    return end;
  }

 private:
  UniqueFd read_;
  UniqueFd write_;
};

// Relays window changes until the door ends the watch; gives its last word.
std::string Attached(int socket, int terminal, WatchLineReader& reader, const SignalPipe& signals) {
  for (;;) {
    std::array<pollfd, 2> watched{{{socket, POLLIN, 0}, {signals.Fd(), POLLIN, 0}}};
    if (poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) return "The watch failed.";
    bool resized = false;
    if (signals.Drain(resized)) return "Stopped watching; the visit goes on.";
    if (resized) {
      const WindowSize size = SizeOf(terminal);
      SendLine(socket, SizeLine(size.columns, size.rows));
    }
    if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    std::string bytes;
    std::vector<UniqueFd> passed;
    if (ReceiveSome(socket, bytes, passed) == Received::End) return "The visit has ended.";
    reader.Feed(bytes);
    while (const std::optional<std::string> line = reader.Next()) {
      if (line->starts_with("end ")) return TextAfter(*line, "end");
    }
    if (reader.Spoilt()) return "The door's answer made no sense.";
  }
}

// A description of this terminal of the door's own, whose flags it may
// set; the one it has when the terminal's device is another user's.
UniqueFd TerminalForTheDoor() {
  const char* tty_name = ttyname(STDIN_FILENO);
  UniqueFd terminal(tty_name == nullptr ? -1 : open(tty_name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!terminal.Valid()) terminal = UniqueFd(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
  return terminal;
}

// Passes the terminal with the request and, once the door took it, relays
// until the watch ends; gives the exit code, the door's last word said.
int WatchThrough(int socket, const std::string& request, UniqueFd terminal) {
  const SignalPipe signals;
  std::string last_word;
  int code = 0;
  {
    const RawTerminal raw(STDIN_FILENO);
    WatchLineReader reader;
    // A door that refuses has said so and may have closed before the request
    // went: its answer is read whatever the send did.
    SendLine(socket, request, terminal.Get());
    terminal.Reset();
    const std::optional<std::string> answer = NextLine(socket, reader, kAnswerWaitMs);
    if (answer && *answer == "ok") {
      last_word = Attached(socket, STDIN_FILENO, reader, signals);
    } else {
      code = 1;
      last_word = answer && answer->starts_with("refused ") ? TextAfter(*answer, "refused")
                                                           : "The door did not take the watch.";
    }
  }
  WriteAllBytes(STDOUT_FILENO, "\r\n" + last_word + "\r\n");
  return code;
}

// The line `--who` gives the socket: nothing for a socket no visit answers.
std::string ListingOf(const std::string& dir, const std::string& name) {
  const std::string node = *NodeOfWatchSocket(name);
  Connection connection = ConnectTo(dir, name);
  if (!connection.fd.Valid()) {
    // A socket left by a visit that was killed is not listed.
    return connection.error == EACCES ? node + "\t(not yours to look at)\n" : "";
  }
  if (const std::optional<std::string> untrusted = UntrustedDoorText(connection.fd.Get(), dir, name)) {
    return node + "\t(" + *untrusted + ")\n";
  }
  WatchLineReader reader;
  std::optional<std::string> answer;
  if (SendLine(connection.fd.Get(), "who\n")) answer = NextLine(connection.fd.Get(), reader, kAnswerWaitMs);
  if (!answer) return "";
  if (const std::optional<VisitSummary> visit = ParseVisitLine(*answer)) {
    return visit->node + "\t" + (visit->caller.empty() ? "(local)" : visit->caller) + "\t" +
           std::to_string(visit->minutes_left) + " min\t" + visit->since + "\n";
  }
  return answer->starts_with("refused ") ? node + "\t(" + TextAfter(*answer, "refused") + ")\n" : "";
}

}  // namespace

int WatchNode(const std::string& config_path, const std::string& node) {
  const std::optional<std::string> name = WatchSocketName(node);
  if (!name) {
    Say("node \"" + node + "\" has no watch socket (a node is letters and digits)");
    return 1;
  }
  if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1) {
    Say("--watch needs a terminal on standard input and output");
    return 2;
  }
  UniqueFd terminal = TerminalForTheDoor();
  if (!terminal.Valid()) {
    Say("cannot open this terminal: " + std::string(std::strerror(errno)));
    return 2;
  }
  const char* term = std::getenv("TERM");
  const std::string terminal_type = term != nullptr && *term != '\0' ? term : "vt100";
  const WindowSize size = SizeOf(terminal.Get());
  const std::string request = WatchLine(terminal_type, TerminalIsUtf8(), size.columns, size.rows);
  if (ParseWatchRequest(request.substr(0, request.size() - 1)).kind != WatchRequest::Kind::Watch) {
    Say("the terminal type \"" + terminal_type + "\" cannot be told to the door");
    return 2;
  }

  const std::string dir = DirectoryOf(config_path);
  Connection connection = ConnectTo(dir, *name);
  if (!connection.fd.Valid()) {
    Say(NoVisitText(node, dir, *name, connection.error));
    return 1;
  }
  const int socket = connection.fd.Get();
  if (const std::optional<std::string> untrusted = UntrustedDoorText(socket, dir, *name)) {
    Say(*untrusted);
    return 1;
  }
  return WatchThrough(socket, request, std::move(terminal));
}

int ListVisits(const std::string& dir) {
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) {
    Say("cannot read " + dir + ": " + std::strerror(errno));
    return 1;
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(listing)) {
    if (NodeOfWatchSocket(entry->d_name)) names.emplace_back(entry->d_name);
  }
  closedir(listing);
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string& name : names) text += ListingOf(dir, name);
  if (text.empty()) {
    WriteAllBytes(STDOUT_FILENO, "No visits are running in " + dir + ".\n");
    return 0;
  }
  WriteAllBytes(STDOUT_FILENO, "Node\tCaller\tTime left\tSince\n" + text);
  return 0;
}

}  // namespace fizz
