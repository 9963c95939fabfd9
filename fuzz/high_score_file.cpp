// The month's high-score table. Whatever loads must survive a save: the
// saved text, loaded again and saved again, is the same text.
#include <cstdlib>

#include "common/game_output.h"
#include "fuzz_support.h"
#include "scores/high_scores.h"
#include "scores/score_files.h"
#include "support/door_fixture.h"

namespace {

bool Loads(fizz::GameOutput& out, fizz::HighScoreTable& table) {
  bool loaded = false;
  fizz::fuzzing::Survive([&] {
    table = fizz::LoadHighScores(out);
    loaded = true;
  });
  return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fizz;
  const testing::ScratchDir& dir = fuzzing::GameDirectory();
  dir.Write("!FIZZ10.DAT", fuzzing::AsText(data, size));
  testing::DoorFixture f;
  GameOutput out{f.door};
  HighScoreTable table;
  if (!Loads(out, table)) return 0;
  SaveHighScores(out, table);  // the scratch directory always takes it
  const std::string saved = dir.Read("!FIZZ10.DAT");
  if (!Loads(out, table)) std::abort();  // a table the door wrote itself must load
  if (HighScoreFileText(table) != saved) std::abort();
  return 0;
}
