#pragma once

#include <termios.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/line/line.h"

// The caller on descriptors: what the line kinds (serial devices, TCP, the
// standard streams) share, internal to the line wing.
namespace fizz {

// A descriptor as the line found it, so it can be given back that way: the
// BBS shares these descriptions and expects them blocking and cooked again.
struct SavedDescriptor {
  int fd = -1;
  int flags = 0;
  std::optional<termios> terminal;
};

// Non-blocking, and raw when it is a terminal.
std::optional<SavedDescriptor> TakeOver(int fd);
void GiveBack(const SavedDescriptor& saved);

bool IsSocket(int fd);

// Who closes the descriptors when the line goes.
enum class Ownership {
  StandardStreams,  // kept open, and pointed at /dev/null after a hang-up
  Inherited,        // the BBS's: closed only by a hang-up
  Own,              // opened by the door: closed with the line
};

std::unique_ptr<Line> MakeDescriptorLine(std::vector<SavedDescriptor> saved, int read_fd, int write_fd,
                                         Ownership ownership);

}  // namespace fizz
