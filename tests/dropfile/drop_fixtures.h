#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fizz::testing {

// A drop file from its lines, each ended as the writer ends them.
inline std::string DropText(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(end);
  return text;
}

// The door state's caller fields a drop file must yield.
struct Caller {
  std::string user_name;
  std::string location;
  std::string baud;
  int com_port;
  bool local;
  int time_left;
  int ansi;
  int security;
};

// A debug-log line as the fake clock stamps it.
inline std::string Logged(std::string_view message) {
  return "02-26-92  10:00:00   " + std::string(message) + "\r\n";
}

}  // namespace fizz::testing
