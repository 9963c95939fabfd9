// The month's high-score table. Whatever loads must survive a save: the
// saved text, loaded again and saved again, is the same text.
#include <cstdlib>

#include "fuzz_support.h"
#include "game/game.h"
#include "scores/high_scores.h"
#include "scores/score_files.h"
#include "support/fake_platform.h"

namespace {

bool Loads(fizz::Game& game) {
  try {
    fizz::LoadHighScores(game);
    return true;
  } catch (const fizz::RunTimeError&) {
    return false;
  } catch (const fizz::ExitRequest&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fizz;
  const testing::ScratchDir& dir = fuzzing::GameDirectory();
  dir.Write("!FIZZ10.DAT", fuzzing::AsText(data, size));
  testing::DoorFixture f;
  Game game{f.door, {"fizzwell", "fizzwell.cfg"}};
  if (!Loads(game)) return 0;
  SaveHighScores(game);  // the scratch directory always takes it
  const std::string saved = dir.Read("!FIZZ10.DAT");
  if (!Loads(game)) std::abort();  // a table the door wrote itself must load
  if (HighScoreFileText(game.table) != saved) std::abort();
  return 0;
}
