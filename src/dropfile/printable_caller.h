#pragma once

namespace fizz {

struct DoorState;

// Drops the control characters from the caller record's texts as a drop-file
// reader left them: a BBS's user record may hold an ESC, and the name goes on
// every screen, into the high-score file and into both bulletins. Every
// reader's record passes through here before anything shows it.
void KeepCallerRecordPrintable(DoorState& state);

}  // namespace fizz
