/*
 * Builds a DropFileRecord from DORINFO lines and works out which DORINFO file to open. The
 * caller's and the sysop's names each come on two lines that FullName joins, and the port line
 * goes through the same PortFromLine as DOOR.SYS.
 */
#include "dropfile/read/dorinfo.h"

#include <vector>

#include "dropfile/read/door_sys.h"
#include "dropfile/read/numeric_line.h"
#include "platform/os/ascii.h"

namespace fizz {

namespace {

std::string FullName(std::string_view first, std::string_view last) {
  std::string name(first);
  // The blank is added only with a last name, so a single name does not end in one.
  if (!last.empty()) name += " " + std::string(last);
  return KeptName(name);
}

}  // namespace

std::string DorinfoFileName(std::string_view type_name) {
  constexpr std::size_t kNumberAt = 7;  // DORINFOn.DEF
  std::string name(kDorinfoFallback);
  // Equal lengths make index 7 valid in both strings: DORINFOA.DEF gives "dorinfoa.def".
  if (type_name.size() != std::string_view("DORINFO1.DEF").size()) return name;
  name[kNumberAt] = AsciiLower(type_name[kNumberAt]);
  return name;
}

DropFileRecord DorinfoRecord(const DropLines& lines) {
  const std::vector<std::string>& line = lines.line;
  DropFileRecord record;
  record.format = DropFileFormat::Dorinfo;
  CallerRecord& c = record.caller;
  c.BbsName = AsciiUpper(line[1]);
  c.SysopName = FullName(line[2], line[3]);
  record.port = PortFromLine(line[4]);
  // The speed line is only cut, without the suffix BaudFrom would add.
  c.BaudText = KeptText(line[5]);
  c.UserName = FullName(line[7], line[8]);
  c.UserLocation = line[9];
  // Only an exact "0" means plain text; an empty line gives colour.
  c.AnsiMode = line[10] == "0" ? 0 : 1;
  c.SecurityLevel = CappedSecurity(ReadDropNumber(line[11]));
  c.TimeLeft = MinutesFromLine(line[12], 12, record.remarks);
  return record;
}

}  // namespace fizz
