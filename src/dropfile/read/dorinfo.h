#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dropfile/read/drop_file_record.h"
#include "dropfile/read/drop_text.h"

namespace fizz {

// The lines of a DORINFO file the reader reads.
constexpr std::size_t kDorinfoLines = 12;

// The file read when the configuration names no DORINFO file of its own.
constexpr std::string_view kDorinfoFallback = "dorinfo1.def";

// The DORINFO file a configuration type names: "dorinfoN.def" for
// DORINFON.DEF, and "dorinfo1.def" for anything else.
std::string DorinfoFileName(std::string_view type_name);

// The caller and the port from DORINFO lines (line[1] .. line[12], each
// without its blanks).
DropFileRecord DorinfoRecord(const DropLines& lines);

}  // namespace fizz
