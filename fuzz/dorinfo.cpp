// DORINFOn.DEF as the BBS leaves it: the caller, the BBS and the line.
#include "door/door.h"
#include "dropfile/get_dorinfo.h"
#include "fuzz_support.h"
#include "support/door_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fizz;
  fuzzing::GameDirectory().Write("DORINFO1.DEF", fuzzing::AsText(data, size));
  testing::DoorFixture f;
  f.door.state.StatusLineOn = true;
  fuzzing::Survive([&] { GetDorinfo(f.door, "1", "", "DORINFO1.DEF"); });
  return 0;
}
