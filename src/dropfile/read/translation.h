#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dropfile/read/drop_file_record.h"
#include "dropfile/read/drop_text.h"

namespace fizz {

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
