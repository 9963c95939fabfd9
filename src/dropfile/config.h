#pragma once

#include <string>

#include "common/bulletin_settings.h"

namespace fizz {

// What the configuration file and the drop-file detection leave for start-up.
struct DropFileSetup {
  std::string configName;    // the first command-line argument
  std::string dropFileDir;   // line 2 for a listed type, else empty
  bool dropFileTranslated = false;
  BulletinSettings bulletins;
};

}  // namespace fizz
