#pragma once

#include <string>

namespace fizz {

// The bulletins named by the configuration file.
struct BulletinSettings {
  std::string bbsBull;   // plain-text bulletin file name, upper-cased
  std::string ascBull;   // ANSI bulletin file name, upper-cased
  bool bbsBullOn = false;
  bool ascBullOn = false;
};

// What the configuration file and the drop-file detection leave for start-up.
struct DropFileSetup {
  std::string configName;    // the first command-line argument
  std::string dropFileDir;   // line 2 for a listed type, else empty
  bool dropFileTranslated = false;
  BulletinSettings bulletins;
};

}  // namespace fizz
