/*
 * Turns each open's result into either a failure count or the done flag that stops the caller's
 * retry loop.
 */
#include "common/file_share_check.h"

#include "common/game_output.h"
#include "door/program_end.h"

namespace fizz {

void FileShareCheck(GameOutput& out, FileShareState& state, int io_result) {
  if (io_result != 0) {
    ++state.failures;
  } else {
    state.done = true;
  }
  // The 50th failure still returns for another try; the 51st gives up.
  if (state.failures > 50 && !state.done) {
    out.GameWrite("File Sharing error occured while accessing file \"");
    out.GameWrite(state.name);
    out.GameWriteLn("\",");
    out.GameWrite("or file may not be found. ");
    EndProgram(state.giveUpReason);
  }
}

}  // namespace fizz
