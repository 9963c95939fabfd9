#pragma once

#include <string>

namespace fizz {

// The bulletins named by the configuration file: read with the drop-file
// setup, written by the scores.
struct BulletinSettings {
  std::string bbsBull;   // plain-text bulletin file name, as configured
  std::string ascBull;   // ANSI bulletin file name, as configured
  bool bbsBullOn = false;
  bool ascBullOn = false;
};

}  // namespace fizz
