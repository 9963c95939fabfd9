#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/line/line.h"

namespace fizz {

// A serial port (or a pty standing in for one) as a modem line.
std::unique_ptr<Line> OpenSerialDevice(const std::string& path, std::uint32_t speed_bps);
// A terminal device the door may open for reading and writing.
bool SerialDeviceThere(const std::string& path);

}  // namespace fizz
