#pragma once

#include <memory>

#include "platform/fossil/fossil.h"

namespace fizz {

// How long the virtual driver waits for a line that takes no bytes.
struct FossilTimeouts {
  int transmit_ms = 30000;       // a full transmit buffer with no progress: the driver gives up
  int drain_at_close_ms = 5000;  // what is still buffered when the driver goes, with no progress
  // While the program streams bytes, status polls leave the line alone for
  // this long: output goes out in blocks, and the line is read for input
  // and hang-ups no more often than this.
  int coalesce_ms = 10;
};

std::unique_ptr<FossilDriver> MakeVirtualFossil(const Environment& environment, FossilTimeouts timeouts);

}  // namespace fizz
