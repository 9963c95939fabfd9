#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dropfile/drop_file_reading.h"

namespace fizz {

class Environment;

// The path BBSDEV_DRP names, when the BBS set it: that file is the drop
// file whatever the configuration says.
std::optional<std::string> BbsDevPathSetting(const Environment& environment);

// BBSDEV.DRP at path, read at now_utc_ms. Ends with reason 9 when it is
// missing, and when it breaks the format: the reading's refusal then names
// the file, the line and what was wrong.
DropFileReading ReadBbsDev(std::string_view path, std::int64_t now_utc_ms);

// BBSDEV.DRP in dir, as the configuration's type names it; the directory
// error when dir cannot be entered.
DropFileReading ReadBbsDevIn(std::string_view dir, std::int64_t now_utc_ms);

}  // namespace fizz
