#include "dropfile/door32.h"

#include <string>

#include "dropfile/read/door32.h"
#include "platform/line/line_setting.h"

namespace fizz {

DropFileReading ReadDoor32Sys(std::string_view dir, const Environment& environment) {
  DropFileReading reading;
  const std::optional<DropLines> lines = ReadDoorSysFile(dir, "door32.sys", kDoor32Lines, true, reading);
  if (!lines) return reading;
  reading.record = Door32Record(*lines);
  // A reference, so the comm type changed further down changes the record itself.
  Door32Line& line = *reading.record->door32;
  std::vector<std::string>& notes = reading.log.notes;
  notes.push_back("Door32.Sys comm type " + std::to_string(line.commType) + ", handle " + std::to_string(line.handle));
  const std::string at_line_2 = "Line 2 of " + reading.path + ": \"" + lines->line[2] + "\"";
  const bool line_set = NamedLineSetting(environment, 0).has_value();
  // No line setting rescues a remote handle that is not a number; a local visit may hold any text
  // there.
  if (Door32Remote(line) && !line.handleIsNumber) {
    notes.push_back("Door32.Sys handle is not a number");
    reading.log.end = ExitRequest{exit_reason::kDoorSysNotFound, at_line_2 + " is not a descriptor number"};
    return reading;
  }
  if (line.handle == kDoor32StandardStreams) {
    notes.push_back(line_set ? "Door32.Sys handle -1: COM1's line setting names the caller's line"
                             : "Door32.Sys handle -1 and no line setting for COM1: the caller on standard input "
                               "and output (a BBS that bridges the caller through a TCP port of its own needs "
                               "--line COM1=tcp:127.0.0.1:PORT)");
  }
  // A COM1 setting stands in for a missing descriptor, so only the lack of both ends here.
  if (Door32Remote(line) && !Door32Descriptor(line) && !line_set) {
    notes.push_back("Door32.Sys names no caller line and FOSSIL_COM1 is not set");
    reading.log.end = ExitRequest{exit_reason::kNoCallerLine,
                                  at_line_2 + " hands over no caller line; name it with --line COM1=SPEC "
                                              "(such as --line COM1=tcp:127.0.0.1:PORT) or FOSSIL_COM1"};
    return reading;
  }
  // A line given for COM1 is the caller's, whatever comm type the BBS wrote.
  if (!Door32Remote(line) && line_set) line.commType = static_cast<int>(Door32CommType::Telnet);
  notes.push_back("Succesfully read Door32.Sys");
  return reading;
}

}  // namespace fizz
