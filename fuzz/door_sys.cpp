// DOOR.SYS as the BBS leaves it, in either of its layouts.
#include "door/door.h"
#include "dropfile/get_dorinfo.h"
#include "fuzz_support.h"
#include "support/door_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fizz;
  fuzzing::GameDirectory().Write("DOOR.SYS", fuzzing::AsText(data, size));
  testing::DoorFixture f;
  f.door.state.DoorSysMode = true;
  f.door.state.StatusLineOn = true;
  fuzzing::Survive([&] { GetDorinfo(f.door, "1", "", "DOOR.SYS"); });
  return 0;
}
