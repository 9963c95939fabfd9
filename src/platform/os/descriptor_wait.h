#pragma once

// One descriptor's wait, for the wings of the platform (the line, the driver).
namespace fizz {

enum class Wait { Ready, TimedOut, Interrupted };

// Blocks until fd has the event or timeout_ms passes (-1: no limit). An end
// signal interrupts, also one that was handled before the wait began; any
// other signal only restarts the wait.
Wait WaitFor(int fd, short event, int timeout_ms);

}  // namespace fizz
