#pragma once

#include <string>

#include "common/bulletin_settings.h"
#include "common/game_output.h"
#include "common/today.h"
#include "door/door.h"
#include "door/program_end.h"
#include "scores/high_score_table.h"
#include "support/door_fixture.h"
#include "support/exit_reason_of.h"
#include "support/game_dir.h"
#include "support/scratch_dir.h"

namespace fizz::testing {

// A door and the game's output on fake services in a scratch game directory,
// with ANSI on so that cursor moves reach the local screen, and an empty
// table. Today is 02-26-92.
struct ScoresFixture : DoorFixture {
  ScoresFixture() {
    door.state.AnsiMode = 1;
    door.state.TimeLeft = 10000;
    door.state.UserName = "New Caller";
  }

  ScratchDir dir;
  GameOutput out{door};
  HighScoreTable table;
  Today today{"2", "02-26-92"};
  BulletinSettings bulletins;

  const std::string& LocalOutput() const { return fake.view->output; }
  std::string Row(int row) const { return fake.ScreenRow(row); }
};

}  // namespace fizz::testing
