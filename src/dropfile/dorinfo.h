#pragma once

#include <string_view>

#include "dropfile/drop_file_reading.h"

namespace fizz {

// The DORINFO branch of GetDorinfo: reads the DORINFO file type_name names
// when dir holds it, else dorinfo1.def. Ends with reason 4 when neither is
// there, the directory error when dir cannot be entered.
DropFileReading ReadDorinfo(std::string_view dir, std::string_view type_name);

}  // namespace fizz
