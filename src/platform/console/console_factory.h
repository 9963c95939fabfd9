#pragma once

#include <memory>

#include "platform/console/console.h"

namespace fizz {

// The console for this process. Settle(false) gives an ncursesw view and
// keyboard when standard input and output are a terminal, the raw stream and
// raw standard input when they are not; Settle(true) gives none at all. A
// console that ends unsettled shows what was kept as if settled with false.
std::unique_ptr<LocalConsole> MakeLocalConsole();

}  // namespace fizz
