#include "dropfile/detect_drop_file.h"

#include <array>
#include <cstdint>

#include "common/file_share_check.h"
#include "door/door.h"
#include "door/program_end.h"
#include "dropfile/bbsdev.h"
#include "dropfile/drop_lines.h"
#include "dropfile/get_dorinfo.h"
#include "dropfile/translations.h"
#include "platform/os/files.h"

namespace fizz {

namespace {

constexpr std::size_t kConfigLines = 5;
constexpr std::size_t kNodeLength = 2;

struct TypeName {
  std::string_view name;
  DropFileType type;
};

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
  if (name.size() != kHead.size() + 1 + kTail.size()) return false;
  if (!name.starts_with(kHead) || !name.ends_with(kTail)) return false;
  const char n = name[kHead.size()];
  return (n >= '0' && n <= '9') || (n >= 'A' && n <= 'Z');
}

std::array<std::string, kConfigLines + 1> ReadConfigLines(GameOutput& out, std::string_view name) {
  files::TextReader reader;
  // A configuration file that cannot be read is as good as none named.
  OpenUnderShareCheck(out, name, exit_reason::kNoConfigFile,
                      [&] { return reader.Open(name, files::LineEnds::Any); });
  std::array<std::string, kConfigLines + 1> lines{};  // lines 1..5
  for (std::size_t n = 1; n <= kConfigLines; ++n) lines[n] = reader.ReadLine();
  if (reader.Error() != 0) RaiseRunTimeError(static_cast<std::int16_t>(reader.Error()));
  reader.Close();
  return lines;
}

bool BulletinOn(std::string_view line) { return !line.empty() && line != "NONE"; }

}  // namespace

std::optional<std::string> ConfigNode(std::string_view config_name) {
  files::TextReader reader;
  if (reader.Open(config_name, files::LineEnds::Any) != 0) return std::nullopt;
  std::string line = reader.ReadLine();
  if (reader.Error() != 0) return std::nullopt;
  return CutText(std::move(line), kNodeLength);
}

DropFileType DropFileTypeOf(std::string_view type_line) {
  if (IsDorinfoName(type_line)) return DropFileType::Dorinfo;
  for (const TypeName& entry : kTypeNames) {
    if (entry.name == type_line) return entry.type;
  }
  return DropFileType::Unlisted;
}

void ReadDropFileSetup(GameOutput& out, const Environment& environment, const std::vector<std::string>& arguments,
                       DropFileSetup& setup) {
  if (arguments.size() < 2) EndProgram(exit_reason::kNoConfigFile);
  setup.configName = arguments[1];

  const std::array<std::string, kConfigLines + 1> line = ReadConfigLines(out, setup.configName);

  // The bulletins keep the names as configured, so a new one is created with
  // the name the BBS looks for; the upper case serves the NONE check, and the
  // file layer finds an old one in any case.
  BulletinSettings& bulletins = setup.bulletins;
  bulletins.bbsBull = line[4];
  bulletins.ascBull = line[5];
  bulletins.bbsBullOn = BulletinOn(Door::UpperStr(line[4]));
  bulletins.ascBullOn = BulletinOn(Door::UpperStr(line[5]));

  const std::string type_name = Door::UpperStr(line[3]);
  const DropFileType type = DropFileTypeOf(type_name);
  if (type == DropFileType::Unlisted) return;

  setup.type = type;
  setup.typeName = type_name;
  setup.node = CutText(line[1], kNodeLength);
  setup.dropFileDir = line[2];

  const std::string_view source = TranslationSourceName(type);
  if (source.empty() || BbsDevPathSetting(environment)) return;
  setup.sourcePath = InDirectory(setup.dropFileDir, source);
  setup.work = ReadTranslation(type, setup.sourcePath, setup.translation);
  setup.dropFileTranslated = !setup.translation.end;
}

void SetSetupState(DoorState& state, const DropFileSetup& setup) {
  if (setup.type == DropFileType::Unlisted) return;
  state.DoorSysMode = setup.type != DropFileType::Dorinfo && setup.type != DropFileType::Door32;
  state.LineNumber = setup.node;
  state.DropFileNode = state.LineNumber;
}

void DetectDropFile(Door& door, GameOutput& out, const std::vector<std::string>& arguments,
                    DropFileSetup& setup) {
  ReadDropFileSetup(out, door.platform.environment, arguments, setup);
  SetSetupState(door.state, setup);
  ApplyReadingLog(door, setup.translation);
  if (setup.dropFileTranslated) ApplyReadingLog(door, WriteDoorSys(setup));
}

}  // namespace fizz
