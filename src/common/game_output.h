#pragma once

#include <cstdint>
#include <string_view>

#include "door/pc_colours.h"

namespace fizz {

class Door;

// The game's writers: every game text goes out in textColor on backColor.
class GameOutput {
 public:
  explicit GameOutput(Door& door) : door_(door) {}

  std::uint8_t textColor = kWhite;
  std::uint8_t backColor = kBlack;

  void GameWriteLn(std::string_view text);
  void GameWrite(std::string_view text);
  // The text, then the rest of its row erased, so nothing of an older screen
  // stays beside it; GameWriteRowLn adds the line end.
  void GameWriteRow(std::string_view text);
  void GameWriteRowLn(std::string_view text);
  // "Press [ANY KEY] to continue.." and one key, discarded. The caller places
  // the cursor first and sets textColor afterwards.
  void AnyKeyPrompt();
  // The prompt's text alone, for a caller that sets its colours before the key.
  void WriteAnyKeyPrompt();

 private:
  Door& door_;
};

}  // namespace fizz
