#pragma once

namespace fizz {

// True once SIGHUP, SIGTERM or SIGINT has reached the process (while a ProcessSignals
// is installed; making one starts afresh, its end does not forget), so a sleep
// or a wait inside the platform can give up early and let the next timer check
// end the visit.
bool EndSignalArrived();

// True once SIGHUP has: the caller is gone. SIGTERM and SIGINT end the door
// with the caller still there to read why.
bool HangUpArrived();

}  // namespace fizz
