#pragma once

#include <string>

#include "common/bulletin_settings.h"

namespace fizz {

// The kinds of drop file line 3 of the configuration can name.
enum class DropFileType {
  DoorSys,
  Dorinfo,  // DORINFOn.DEF, n one digit or letter: that file, else DORINFO1.DEF
  Door32,   // DOOR32.SYS, which also hands over the caller's line
  SfDoors,  // the four foreign formats, translated into a DOOR.SYS
  CurrUser,
  CallInfo,
  ChainTxt,
  Unlisted,  // anything else: DORINFO1.DEF from the current directory
};

// What a translation takes from its source file, for WriteDoorSys.
struct TranslationValues {
  std::string port;
  std::string speed;
  std::string name;
  std::string city;
  std::string minutes;
  std::string graphics;
  std::string security;
};

// What the configuration file and the drop-file detection leave for start-up.
struct DropFileSetup {
  std::string configName;    // the first command-line argument
  std::string dropFileDir;   // line 2 for a listed type, else empty
  DropFileType type = DropFileType::Unlisted;
  std::string typeName;      // line 3, upper-cased, for a listed type
  std::string sourcePath;    // the foreign file a translation read
  bool dropFileTranslated = false;
  TranslationValues work;
  BulletinSettings bulletins;
};

}  // namespace fizz
