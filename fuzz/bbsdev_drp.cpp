// BBSDEV.DRP as the BBS leaves it: the caller, the line, the character set
// and the logoff time, every field checked.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fizz::fuzzing::ReadDropFile(data, size, "BBSDEV.DRP");
  return 0;
}
