// DOOR32.SYS as the BBS leaves it, with the caller's line handed over in it.
#include "door/door.h"
#include "dropfile/get_dorinfo.h"
#include "fuzz_support.h"
#include "support/door_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fizz;
  fuzzing::GameDirectory().Write("DOOR32.SYS", fuzzing::AsText(data, size));
  testing::DoorFixture f;
  f.door.state.StatusLineOn = true;
  fuzzing::Survive([&] { GetDorinfo(f.door, "1", "", "DOOR32.SYS"); });
  return 0;
}
