#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fizz::testing {

// Single-quoted for sh.
std::string Quote(const std::string& text);

// A tmux server of our own with one window (80x25 unless given) running a command, as a
// sysop runs the door at a console. The server's socket lives in the given
// directory, so nothing is left behind; the pane stays after the command ends
// so its last screen can be read.
class Terminal {
 public:
  Terminal(const std::filesystem::path& dir, const std::string& command, int columns = 80, int rows = 25);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  std::vector<std::string> Screen();  // rows 1..25 as rows[0..24]
  // Each waits up to 15 seconds.
  bool WaitFor(int row, const std::string& text);  // rows from 1
  bool WaitForAnywhere(const std::string& text);
  bool WaitUntilBlank(int row);
  bool WaitForExit();
  void Keys(const std::string& keys);  // tmux send-keys names
  int Pid();                           // the pane's process
  void Resize(int columns, int rows);  // as a sysop drags the window

 private:
  std::string Tmux(const std::string& arguments);
  std::string socket_;
};

}  // namespace fizz::testing
