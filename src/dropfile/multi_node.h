#pragma once

#include <cstdint>
#include <string>

namespace fizz {

class Door;

// The BBS system directory with one trailing separator, from RA or else
// QUICK. With neither set while Ra10Mode is on, the sysop is warned once and
// the multi-node functions go off; the current directory stands in.
std::string BbsSystemDir(Door& door);

// The caller's node: the last USERON.BBS record holding the caller's name, 0
// when the file cannot be opened, -1 when no record holds it, 1 when the
// look-up is off.
std::int16_t FindNodeNumber(Door& door);

// The closing step of GetDorinfo: after a DORINFO file, forms the name of the
// node's online message file; after the others, only empties it.
void MultiNodeStep(Door& door);

}  // namespace fizz
