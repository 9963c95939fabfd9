#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "door/door_state.h"
#include "support/game_dir.h"

namespace fizz::testing {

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

inline void ExpectCaller(const DoorState& s, const Caller& caller) {
  EXPECT_EQ(s.UserName, caller.user_name);
  EXPECT_EQ(s.UserLocation, caller.location);
  EXPECT_EQ(s.BaudText, caller.baud);
  EXPECT_EQ(s.ComPort, caller.com_port);
  EXPECT_EQ(s.LocalMode, caller.local);
  EXPECT_EQ(s.TimeLeft, caller.time_left);
  EXPECT_EQ(s.AnsiMode, caller.ansi);
  EXPECT_EQ(s.SecurityLevel, caller.security);
}

// A debug-log line as the fake clock stamps it.
inline std::string Logged(std::string_view message) {
  return "02-26-92  10:00:00   " + std::string(message) + "\r\n";
}

}  // namespace fizz::testing
