#pragma once

#include <string>

namespace fizz {

// Today's stamp, taken once at start-up.
struct Today {
  std::string month;  // 1..12, no leading zero
  std::string date;   // MM-DD-YY
};

}  // namespace fizz
