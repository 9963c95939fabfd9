#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dropfile/read/drop_text.h"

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

// The file name a foreign type is read from ("SFDOORS.DAT", ...), empty for
// the types the kit reads itself.
std::string_view TranslationSourceName(DropFileType type);

// How many lines of a foreign type's file are read, from the top.
std::size_t TranslationSourceLines(DropFileType type);

// The work values from a foreign file's lines (each without its blanks),
// converted as WriteDoorSys writes them.
TranslationValues TranslationRecord(DropFileType type, const DropLines& source);

// The 31 lines of the GAP/PCBoard DOOR.SYS made from the work values; line 4
// is the configuration file's name.
std::vector<std::string> DoorSysLines(const TranslationValues& work, std::string_view config_name);

}  // namespace fizz
