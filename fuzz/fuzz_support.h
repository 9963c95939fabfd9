#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/door.h"
#include "door/program_end.h"
#include "dropfile/get_dorinfo.h"
#include "support/door_fixture.h"
#include "support/scratch_dir.h"

namespace fizz::fuzzing {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// One scratch game directory for the whole run, the current directory while
// the target reads its files from it.
inline const testing::ScratchDir& GameDirectory() {
  static const testing::ScratchDir dir;
  return dir;
}

// Runs one input through the door code: the ends a bad file may cause (an
// exit reason, a run-time error) are answers, not faults; anything else, a
// crash or a sanitizer report, is.
template <typename Step>
void Survive(Step&& step) {
  try {
    step();
  } catch (const ExitRequest&) {
  } catch (const RunTimeError&) {
  }
}

// A caller on COM1 with ANSI and the status line on, and time to spare.
inline void CallerOnTheLine(testing::DoorFixture& f) {
  DoorState& s = f.door.state;
  s.LocalMode = false;
  s.AnsiMode = 1;
  s.StatusLineOn = true;
  s.TimeLeft = 10000;
  f.fake.fossil.ports[0].initialised = true;
}

// One input as the drop file type_name names, read by GetDorinfo as the
// start-up reads it (DOOR.SYS in DoorSysMode).
inline void ReadDropFile(const std::uint8_t* data, std::size_t size, const std::string& type_name) {
  GameDirectory().Write(type_name, AsText(data, size));
  testing::DoorFixture f;
  f.door.state.DoorSysMode = type_name == "DOOR.SYS";
  f.door.state.StatusLineOn = true;
  Survive([&] { GetDorinfo(f.door, "1", "", type_name); });
}

}  // namespace fizz::fuzzing
