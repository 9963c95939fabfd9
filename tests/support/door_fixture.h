#pragma once

#include "door/door.h"
#include "support/fake_platform.h"

namespace fizz::testing {

// A door on fake platform services; tests run DoorInit when they need it.
struct DoorFixture {
  DoorFixture() : door(fake.platform) {}
  FakePlatform fake;
  Door door;
};

}  // namespace fizz::testing
