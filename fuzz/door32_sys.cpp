// DOOR32.SYS as the BBS leaves it, with the caller's line handed over in it.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fizz::fuzzing::ReadDropFile(data, size, "DOOR32.SYS");
  return 0;
}
