#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dropfile/read/drop_file_record.h"

namespace fizz {

// A drop-file type as the sysop names it: the name, without blanks around it
// and upper-cased ("door.sys " is "DOOR.SYS"), and its kind.
struct DropFileTypeName {
  std::string name;
  DropFileType type = DropFileType::Unlisted;
};

// The type a configuration's line 3 names; nothing for a name the door does
// not know. An empty line is the unlisted type (DORINFO1.DEF in the game
// directory), as a configuration of fewer lines always read.
std::optional<DropFileTypeName> DropFileTypeOf(std::string_view type_line);

// The type a drop file's own name gives, as --drop-file names it: the last
// part of the path, in any letter case; nothing when that is no type's name.
std::optional<DropFileTypeName> DropFileTypeOfPath(std::string_view path);

// The directory part of a drop file's path, empty for a name alone.
std::string DropFileDirectoryOf(std::string_view path);

// The names the door knows, for a message that names a type it does not.
std::string KnownDropFileTypes();

}  // namespace fizz
