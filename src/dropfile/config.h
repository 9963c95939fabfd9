#pragma once

#include <string>

#include "common/bulletin_settings.h"
#include "dropfile/reading.h"
#include "dropfile/read/translation.h"

namespace fizz {

// What the configuration file and the drop-file detection leave for start-up.
struct DropFileSetup {
  std::string configName;    // the first command-line argument
  std::string dropFileDir;   // line 2 for a listed type, else empty
  DropFileType type = DropFileType::Unlisted;
  std::string typeName;      // line 3, upper-cased, for a listed type
  std::string sourcePath;    // the foreign file a translation read
  bool dropFileTranslated = false;
  TranslationValues work;
  ReadingLog translation;  // reading the foreign file
  std::string node;        // line 1, cut to the node's two characters, for a listed type
  BulletinSettings bulletins;
};

}  // namespace fizz
