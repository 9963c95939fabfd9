// Line input at a prompt with the game's hot keys on: keys from the caller's
// line and the sysop's keyboard, as the input says. The first bytes choose
// the prompt's length, echo and case; then the keys follow, the caller's
// first, each FFh switching to the other side. The lines end with Enter and
// the prompts with the inactivity drop once the keys run out.
#include <algorithm>
#include <cstdlib>

#include "door/door.h"
#include "fuzz_support.h"
#include "support/door_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fizz;
  if (size < 3) return 0;
  testing::DoorFixture f;
  fuzzing::CallerOnTheLine(f);
  DoorState& s = f.door.state;
  s.AcceptAllChars = (data[0] & 1) != 0;
  s.UserHotKeysOn = true;
  s.SysopHotKeysOn = true;
  s.UserHotKeys[1] = "\x03";
  s.UserHotProcs[1] = [] { EndProgram(exit_reason::kNormal); };
  s.SysopHotKeys[1] = std::string{'\0', '\x43'};  // F9
  s.SysopHotProcs[1] = [] { EndProgram(exit_reason::kForcedExit); };
  bool local = false;
  for (std::size_t i = 3; i < size; ++i) {
    if (data[i] == 0xFF) {
      local = !local;
    } else if (local) {
      f.fake.keyboard->Press(std::string(1, static_cast<char>(data[i])));
    } else {
      f.fake.fossil.ports[0].inbound.push_back(data[i]);
    }
  }
  const std::string echo = (data[1] & 1) != 0 ? "*" : "";
  const int upper_case = data[1] >> 7;
  const int max_length = static_cast<std::int8_t>(data[2]);
  fuzzing::Survive([&] {
    for (;;) {
      const std::string line = f.door.DoorInput(echo, upper_case, max_length);
      if (line.size() > 254 || static_cast<int>(line.size()) > std::max(max_length, 0)) std::abort();
    }
  });
  return 0;
}
