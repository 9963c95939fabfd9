#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dropfile/read/drop_file_record.h"

namespace fizz {

// The lines of BBSDEV.DRP 1.0; a later 1.x may add lines after them.
constexpr std::size_t kBbsDevLines = 19;

// The environment variable in which the BBS names the file's absolute path.
constexpr std::string_view kBbsDevVariable = "BBSDEV_DRP";

// A drop file the door will not guess around: the line (from 1) and what was
// wrong with it, in words for the sysop.
struct DropFileRefusal {
  std::size_t line = 0;
  std::string what;
};

// The record, or why the file was refused.
struct BbsDevReading {
  std::optional<DropFileRecord> record;
  std::optional<DropFileRefusal> refusal;
};

// BBSDEV.DRP's bytes (UTF-8, CR LF or LF ends) read at now_utc_ms: its
// lines' record, and the caller, the port and the time left it gives the
// door. Every field must parse; the first that does not refuses the file.
BbsDevReading ReadBbsDevText(std::string_view text, std::int64_t now_utc_ms);

// Whole minutes from now until the logoff, none when it has passed; without
// a logoff, the longest time the door holds.
std::int16_t MinutesUntilLogoff(std::optional<std::int64_t> logoff_utc_ms, std::int64_t now_utc_ms);

}  // namespace fizz
