// DORINFOn.DEF as the BBS leaves it: the caller, the BBS and the line.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fizz::fuzzing::ReadDropFile(data, size, "DORINFO1.DEF");
  return 0;
}
