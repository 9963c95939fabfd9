// A screen file shown to a caller with ANSI and the status line on, as the
// title, menu and game screens are: through the kit's display and both the
// caller's and the sysop's screens.
#include "door/door.h"
#include "fuzz_support.h"
#include "platform/console/ansi_interpreter.h"
#include "support/door_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fizz;
  fuzzing::GameDirectory().Write("SCREEN.ASC", fuzzing::AsText(data, size));
  testing::DoorFixture f;
  fuzzing::CallerOnTheLine(f);
  fuzzing::Survive([&] { f.door.DoorShowFile("SCREEN.ASC"); });
  ScreenMemory caller_screen;
  AnsiInterpreter caller(caller_screen, AnsiInterpreter::Profile::BbsTerminal);
  caller.Feed(f.fake.fossil.ports[0].sent);
  return 0;
}
