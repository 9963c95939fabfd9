/*
 * Rewrites five caller texts of the door state in place through PrintableText; the state's other
 * fields stay untouched.
 */
#include "dropfile/printable_caller.h"

#include <string>

#include "door/door.h"
#include "door/door_state.h"

namespace fizz {

void KeepCallerRecordPrintable(DoorState& state) {
  for (std::string* text :
       {&state.UserName, &state.UserLocation, &state.BbsName, &state.SysopName, &state.BaudText}) {
    *text = PrintableText(*text);
  }
}

}  // namespace fizz
