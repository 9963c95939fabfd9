/*
 * Drives a terminal through the tmux command line: an action or a question becomes one shell
 * command, run to its end, with its printed text as the answer. The socket path set in the
 * constructor ties these separate commands to one server, which the destructor shuts down. The
 * waits keep no screen between tries; they ask tmux afresh until the condition holds or the tries
 * run out.
 */
#include "e2e/terminal.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace fizz::testing {

namespace {

// A pipe that cannot be opened gives the same empty string as a command that prints nothing, and
// the exit status is dropped, so callers judge by the text.
std::string Run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  pclose(pipe);
  return output;
}

// Asks every 50 ms, for 15 seconds at most.
bool PollUntil(const std::function<bool()>& condition) {
  for (int tries = 0; tries < 300; ++tries) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char ch : text) {
    if (ch == '\'') {
      // Nothing can be escaped inside single quotes, so the string is closed, an escaped quote
      // added and a new string opened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += ch;
    }
  }
  return quoted + "'";
}

Terminal::Terminal(const std::filesystem::path& dir, const std::string& command, int columns, int rows)
    : socket_((dir / "tmux.sock").string()) {
  // The empty configuration file keeps a user's own tmux settings out. The backslash hands the
  // semicolon to tmux as its command separator; bare, it would end the shell's command.
  Tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " -c " +
       Quote(dir.string()) + " " + Quote(command) + " \\; set-option -g remain-on-exit on");
}

Terminal::~Terminal() { Tmux("kill-server"); }

std::vector<std::string> Terminal::Screen() {
  std::vector<std::string> rows;
  std::string text = Tmux("capture-pane -p -t 0");
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    rows.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // Padding to 25 rows keeps the index row - 1 valid for rows 1 to 25 even when tmux printed less.
  rows.resize(25);
  return rows;
}

bool Terminal::WaitFor(int row, const std::string& text) {
  return PollUntil([&] { return Screen()[row - 1].find(text) != std::string::npos; });
}

bool Terminal::WaitForAnywhere(const std::string& text) {
  return PollUntil([&] {
    for (const std::string& row : Screen()) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  });
}

bool Terminal::WaitUntilBlank(int row) {
  return PollUntil([&] { return Screen()[row - 1].find_first_not_of(' ') == std::string::npos; });
}

bool Terminal::WaitForExit() {
  return PollUntil([&] { return Tmux("display-message -p -t 0 '#{pane_dead}'").starts_with("1"); });
}

// The keys go unquoted so that the shell splits them: "Y Enter" is two key names.
void Terminal::Keys(const std::string& keys) { Tmux("send-keys -t 0 " + keys); }

void Terminal::Resize(int columns, int rows) {
  Tmux("resize-window -t 0 -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

int Terminal::Pid() { return std::atoi(Tmux("display-message -p -t 0 '#{pane_pid}'").c_str()); }

std::string Terminal::Tmux(const std::string& arguments) {
  return Run("tmux -S " + Quote(socket_) + " " + arguments + " 2>/dev/null");
}

}  // namespace fizz::testing
