#pragma once

#include <cstdint>
#include <string_view>

namespace fizz {

// The number a source file has in the fault addresses the logs record (see
// FaultAddress): its place in the program's table of files, from 1; 0 for a
// file not in the table. The path may carry any leading directories.
std::uint16_t SourceFileNumber(std::string_view path);

}  // namespace fizz
