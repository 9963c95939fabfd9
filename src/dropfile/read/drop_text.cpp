/*
 * Shapes drop-file texts for the door state; KeptName and BaudFrom change the text first and cut
 * it last, through KeptText.
 */
#include "dropfile/read/drop_text.h"

#include "platform/os/ascii.h"

namespace fizz {

std::string KeptText(std::string_view text) { return std::string(text.substr(0, kDropTextLength)); }

std::string KeptName(std::string_view name) { return KeptText(AsciiProperCase(name)); }

std::string BaudFrom(std::string_view speed_line) { return KeptText(std::string(speed_line) + " BAUD,N,8,1"); }

}  // namespace fizz
