#pragma once

#include <memory>

#include "platform/console/console.h"

namespace fizz {

// The door's end of a node's watch socket: a Unix socket in the directory of
// the node's configuration file, named by WatchSocketName. A watcher connects,
// passes its terminal with what describes it, and is shown the local screen
// there by a curses view of its own; its keys are the local keyboard's (all
// watchers may type), but for F12, which detaches it. Only the door's own
// user and root may watch (and with place.group the directory's group): the
// peer's credentials are checked as well as the socket's mode. A stale
// socket (no door answers it) is replaced; a live one, or anything else by
// that name, is left alone and the visit is not watched. The socket goes when
// the watch does. Null when the visit cannot be watched.
std::unique_ptr<ConsoleWatch> OpenWatchPoint(const WatchPlace& place);

}  // namespace fizz
