#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "door/door.h"
#include "game/game.h"
#include "support/door_fixture.h"

namespace fizz::testing {

// A game on fake services with ANSI on, so cursor moves reach the local
// screen, and time enough that the clock never ends the visit.
struct SeasonFixture : DoorFixture {
  SeasonFixture() {
    door.state.AnsiMode = 1;
    door.state.TimeLeft = 10000;
  }

  Game game{door, {"fizzwell", "x.cfg"}};
  GameState& state = game.state;

  void Draws(std::initializer_list<int> values) { fake.random.values.assign(values); }
  void Keys(const std::string& keys) { fake.keyboard->Press(keys); }

  // The screen's text at a row from a column.
  std::string At(int row, int column, std::size_t length) const {
    return fake.ScreenRow(row).substr(static_cast<std::size_t>(column - 1), length);
  }

  // The first time the game waits for a key with none left, runs look and then
  // types the further keys.
  void WhenWaiting(std::function<void()> look, std::string further_keys) {
    fake.waiter.on_idle = [this, fired = false, look = std::move(look),
                           further_keys = std::move(further_keys)]() mutable {
      if (fired) return;
      fired = true;
      look();
      Keys(further_keys);
    };
  }
};

}  // namespace fizz::testing
