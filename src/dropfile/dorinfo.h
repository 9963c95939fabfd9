#pragma once

#include <string>
#include <string_view>

namespace fizz {

class Door;

// The DORINFO file a configuration type names: "dorinfoN.def" for
// DORINFON.DEF, and "dorinfo1.def" for anything else.
std::string DorinfoFileName(std::string_view type_name);

// The DORINFO branch of GetDorinfo: reads the DORINFO file type_name names
// when dir holds it, else dorinfo1.def, into the door state. Ends the visit
// with reason 4 when neither is there, 6 when dir cannot be entered.
void ReadDorinfo(Door& door, std::string_view dir, std::string_view type_name);

}  // namespace fizz
