/*
 * Maps a configured type name or a drop file's path to a DropFileType. Both entry points
 * upper-case the name first and then ask KnownType, which tries the DORINFOn.DEF pattern and then
 * the table of fixed names. An empty optional means an unknown name, which is different from the
 * Unlisted type.
 */
#include "dropfile/read/drop_file_type.h"

#include <array>

#include "dropfile/read/numeric_line.h"
#include "platform/os/ascii.h"

namespace fizz {

namespace {

struct TypeName {
  std::string_view name;
  DropFileType type;
};

// KnownType compares exactly, so a name added here must be in upper case. The order is also the
// order in which KnownDropFileTypes lists them.
constexpr std::array<TypeName, 7> kTypeNames = {{
    {"DOOR.SYS", DropFileType::DoorSys},
    {"DOOR32.SYS", DropFileType::Door32},
    {"BBSDEV.DRP", DropFileType::BbsDev},
    {"SFDOORS.DAT", DropFileType::SfDoors},
    {"CURRUSER.BBS", DropFileType::CurrUser},
    {"CALLINFO.BBS", DropFileType::CallInfo},
    {"CHAIN.TXT", DropFileType::ChainTxt},
}};

// DORINFOn.DEF with n one digit or letter: multi-node BBSes number the file
// by node, and past node 9 go on with 0 and the letters.
bool IsDorinfoName(std::string_view name) {
  constexpr std::string_view kHead = "DORINFO";
  constexpr std::string_view kTail = ".DEF";
  // With the length fixed at 12, the head and the tail cannot overlap and exactly one character is
  // left between them, at index 7.
  if (name.size() != kHead.size() + 1 + kTail.size()) return false;
  if (!name.starts_with(kHead) || !name.ends_with(kTail)) return false;
  const char n = name[kHead.size()];
  return (n >= '0' && n <= '9') || (n >= 'A' && n <= 'Z');
}

std::optional<DropFileType> KnownType(std::string_view name) {
  if (IsDorinfoName(name)) return DropFileType::Dorinfo;
  for (const TypeName& entry : kTypeNames) {
    if (entry.name == name) return entry.type;
  }
  return std::nullopt;
}

// Both slashes count on every platform, so "C:\BBS\DOOR.SYS" splits before DOOR.SYS.
std::size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

}  // namespace

std::optional<DropFileTypeName> DropFileTypeOf(std::string_view type_line) {
  const std::string name = AsciiUpper(TrimBlanks(type_line));
  // Must come before KnownType, which would report an empty name as unknown.
  if (name.empty()) return DropFileTypeName{};
  const std::optional<DropFileType> type = KnownType(name);
  if (!type) return std::nullopt;
  return DropFileTypeName{name, *type};
}

std::optional<DropFileTypeName> DropFileTypeOfPath(std::string_view path) {
  const std::size_t separator = LastSeparator(path);
  // Blanks are not trimmed here, unlike in DropFileTypeOf. A path that ends in a separator leaves
  // an empty name, which is no known type.
  const std::string name = AsciiUpper(separator == std::string_view::npos ? path : path.substr(separator + 1));
  const std::optional<DropFileType> type = KnownType(name);
  if (!type) return std::nullopt;
  return DropFileTypeName{name, *type};
}

std::string DropFileDirectoryOf(std::string_view path) {
  const std::size_t separator = LastSeparator(path);
  if (separator == std::string_view::npos) return "";
  // The root keeps its separator: "/DOOR.SYS" is in "/", not in "".
  return std::string(path.substr(0, separator == 0 ? 1 : separator));
}

std::string KnownDropFileTypes() {
  std::string names;
  // Every table name gets a trailing comma because the DORINFO names always end the list.
  for (const TypeName& entry : kTypeNames) names += std::string(entry.name) + ", ";
  return names + "DORINFO1.DEF .. DORINFO9.DEF, DORINFO0.DEF, DORINFOA.DEF .. DORINFOZ.DEF";
}

}  // namespace fizz
