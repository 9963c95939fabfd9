// DOOR.SYS as the BBS leaves it, in either of its layouts.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fizz::fuzzing::ReadDropFile(data, size, "DOOR.SYS");
  return 0;
}
