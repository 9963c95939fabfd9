#pragma once

#include <memory>

#include "platform/console/console.h"

namespace fizz {

// The console for this process. On a terminal it is an ncursesw view (with
// its keyboard when standard input is that terminal too), or the raw stream
// when curses cannot drive the terminal (no terminal description for TERM).
// Off a terminal, a local visit writes the raw stream to standard output and
// reads raw standard input; beside a caller on a line nothing is written. Off
// gives none at all. A console that ends unsettled shows what was kept as a
// local visit's would.
std::unique_ptr<LocalConsole> MakeLocalConsole();

}  // namespace fizz
