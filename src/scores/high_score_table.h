#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/money.h"

namespace fizz {

constexpr int kTableEntries = 10;

struct HighScoreEntry {
  std::string name;
  Cents money = 0;
  std::string date;  // MM-DD-YY
};

// The month's ten best seasons, entry 1 the best, with the month they belong to.
struct HighScoreTable {
  std::array<HighScoreEntry, 11> entries{};  // 1..10; 0 unused
  std::string tableMonth;
  // The money lines (1..10) a load found not to be a number; their entries
  // are left empty.
  std::vector<int> unreadableLines;
};

}  // namespace fizz
