#include "dropfile/detect_drop_file.h"

#include <array>
#include <cstdint>

#include "common/file_share_check.h"
#include "door/door.h"
#include "door/program_end.h"
#include "platform/files.h"

namespace fizz {

namespace {

constexpr std::size_t kConfigLines = 5;
constexpr std::size_t kNodeLength = 2;

struct TypeName {
  std::string_view name;
  DropFileType type;
};

constexpr std::array<TypeName, 15> kTypeNames = {{
    {"DOOR.SYS", DropFileType::DoorSys},
    {"DORINFO1.DEF", DropFileType::Dorinfo},
    {"DORINFO2.DEF", DropFileType::Dorinfo},
    {"DORINFO3.DEF", DropFileType::Dorinfo},
    {"DORINFO4.DEF", DropFileType::Dorinfo},
    {"DORINFO5.DEF", DropFileType::Dorinfo},
    {"DORINFO6.DEF", DropFileType::Dorinfo},
    {"DORINFO7.DEF", DropFileType::Dorinfo},
    {"DORINFO8.DEF", DropFileType::Dorinfo},
    {"DORINFO9.DEF", DropFileType::Dorinfo},
    {"DORINFOX.DEF", DropFileType::Dorinfo},
    {"SFDOORS.DAT", DropFileType::SfDoors},
    {"CURRUSER.BBS", DropFileType::CurrUser},
    {"CALLINFO.BBS", DropFileType::CallInfo},
    {"CHAIN.TXT", DropFileType::ChainTxt},
}};

std::array<std::string, kConfigLines + 1> ReadConfigLines(GameOutput& out, std::string_view name) {
  files::TextReader reader;
  OpenUnderShareCheck(out, name, [&] { return reader.Open(name, files::LineEnds::Any); });
  std::array<std::string, kConfigLines + 1> lines{};  // lines 1..5
  for (std::size_t n = 1; n <= kConfigLines; ++n) lines[n] = reader.ReadLine();
  if (reader.Error() != 0) RaiseRunTimeError(static_cast<std::int16_t>(reader.Error()));
  reader.Close();
  return lines;
}

bool BulletinOn(std::string_view line) { return !line.empty() && line != "NONE"; }

}  // namespace

DropFileType DropFileTypeOf(std::string_view type_line) {
  for (const TypeName& entry : kTypeNames) {
    if (entry.name == type_line) return entry.type;
  }
  return DropFileType::Unlisted;
}

void DetectDropFile(Door& door, GameOutput& out, const std::vector<std::string>& arguments,
                    DropFileSetup& setup) {
  if (arguments.size() < 2) EndProgram(exit_reason::kNoConfigFile);
  setup.configName = arguments[1];

  std::array<std::string, kConfigLines + 1> line = ReadConfigLines(out, setup.configName);
  for (std::size_t n = 3; n <= 5; ++n) line[n] = Door::UpperStr(line[n]);

  BulletinSettings& bulletins = setup.bulletins;
  bulletins.bbsBull = line[4];
  bulletins.ascBull = line[5];
  bulletins.bbsBullOn = BulletinOn(line[4]);
  bulletins.ascBullOn = BulletinOn(line[5]);

  const DropFileType type = DropFileTypeOf(line[3]);
  if (type == DropFileType::Unlisted) return;

  door.state.DoorSysMode = type != DropFileType::Dorinfo;
  door.state.LineNumber = CutText(line[1], kNodeLength);
  door.state.DropFileNode = door.state.LineNumber;
  setup.dropFileDir = line[2];

  // The foreign formats are recognised, but their translation into a DOOR.SYS
  // is not built: without it there is no drop file to read.
  if (type != DropFileType::DoorSys && type != DropFileType::Dorinfo) {
    RaiseRunTimeError(files::kFileNotFound);
  }
}

}  // namespace fizz
