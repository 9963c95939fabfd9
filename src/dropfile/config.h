#pragma once

#include <optional>
#include <string>

#include "common/bulletin_settings.h"
#include "dropfile/reading.h"
#include "dropfile/read/translation.h"

namespace fizz {

// What the command line says in place of the configuration's lines, so one
// configuration serves every node: --node N for line 1, --drop-file PATH for
// lines 2 and 3 (the directory and the type following from the file's name).
struct CommandLineSetup {
  std::optional<std::string> node;
  std::optional<std::string> dropFile;
};

// What the configuration file and the drop-file detection leave for start-up.
struct DropFileSetup {
  std::string configName;    // the first command-line argument
  std::string dropFileDir;   // line 2 for a listed type, else empty
  DropFileType type = DropFileType::Unlisted;
  std::string typeName;      // line 3 without its blanks, upper-cased, for a listed type
  std::string typeFrom;      // where the type was named: "line 3 of CONFIG" or "--drop-file"
  bool environmentDropFile = false;  // BBSDEV_DRP names the drop file, and no --drop-file does
  std::string sourcePath;    // the foreign file a translation read
  bool dropFileTranslated = false;
  TranslationValues work;
  ReadingLog translation;  // the type named, then reading the foreign file
  std::string node;        // --node or line 1, cut to the node's two characters, for a listed type
  BulletinSettings bulletins;
};

}  // namespace fizz
