// The node's configuration file: five lines naming the drop file and the
// bulletins, read when the door starts.
#include "common/game_output.h"
#include "dropfile/detect_drop_file.h"
#include "fuzz_support.h"
#include "support/door_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fizz;
  fuzzing::GameDirectory().Write("fizzwell.cfg", fuzzing::AsText(data, size));
  testing::DoorFixture f;
  GameOutput out{f.door};
  DropFileSetup setup;
  fuzzing::Survive([&] { DetectDropFile(f.door, out, {"fizzwell", "fizzwell.cfg"}, setup); });
  return 0;
}
