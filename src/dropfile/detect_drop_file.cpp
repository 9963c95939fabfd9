/*
 * Works out from the configuration file and the command line which drop file a visit uses, and
 * hands that on in a DropFileSetup. DetectDropFile runs the steps in order: ReadDropFileSetup
 * fills the setup without touching the door, SetSetupState copies the node and mode into the
 * door's state, and the translation log is applied before WriteDoorSys writes the translated file.
 * An unknown type leaves its end in that log, so it takes effect only when the log is applied.
 */
#include "dropfile/detect_drop_file.h"

#include <array>
#include <cstdint>

#include "common/file_share_check.h"
#include "door/door.h"
#include "door/program_end.h"
#include "dropfile/bbsdev.h"
#include "dropfile/drop_lines.h"
#include "dropfile/get_dorinfo.h"
#include "dropfile/read/drop_file_type.h"
#include "dropfile/translations.h"
#include "platform/os/ascii.h"
#include "platform/os/files.h"

namespace fizz {

namespace {

constexpr std::size_t kConfigLines = 5;
constexpr std::size_t kNodeLength = 2;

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

// Expects an upper-cased line, as "none" would count as a file name.
bool BulletinOn(std::string_view line) { return !line.empty() && line != "NONE"; }

}  // namespace

// Unlike a visit's own reading this ends nothing: a file that fails to open or read gives no node.
// A first line of "123" gives "12".
std::optional<std::string> ConfigNode(std::string_view config_name) {
  files::TextReader reader;
  if (reader.Open(config_name, files::LineEnds::Any) != 0) return std::nullopt;
  std::string line = reader.ReadLine();
  if (reader.Error() != 0) return std::nullopt;
  return CutText(std::move(line), kNodeLength);
}

void ReadDropFileSetup(GameOutput& out, const Environment& environment, const std::vector<std::string>& arguments,
                       DropFileSetup& setup, const CommandLineSetup& given) {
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

  if (given.node) setup.node = CutText(*given.node, kNodeLength);
  setup.environmentDropFile = !given.dropFile && BbsDevPathSetting(environment).has_value();
  const std::optional<DropFileTypeName> type =
      given.dropFile ? DropFileTypeOfPath(*given.dropFile) : DropFileTypeOf(line[3]);
  setup.typeFrom = given.dropFile ? "--drop-file " + *given.dropFile : "line 3 of " + setup.configName;
  if (!type) {
    // The record of the end names the node the visit was for.
    setup.node = CutText(given.node.value_or(line[1]), kNodeLength);
    const std::string value = given.dropFile ? *given.dropFile : line[3];
    setup.translation.end = ExitRequest{exit_reason::kDorinfoNotFound, UnknownTypeDetail(setup.typeFrom, value)};
    return;
  }
  // An Unlisted type stops here with type, typeName and dropFileDir at their defaults, so
  // SetSetupState leaves DoorSysMode alone.
  if (type->type == DropFileType::Unlisted) return;

  setup.type = type->type;
  setup.typeName = type->name;
  setup.node = CutText(given.node.value_or(line[1]), kNodeLength);
  setup.dropFileDir = given.dropFile ? DropFileDirectoryOf(*given.dropFile) : line[2];

  // An empty source name means there is nothing to translate for this type.
  const std::string_view source = TranslationSourceName(setup.type);
  // BBSDEV_DRP names the drop file instead, unless --drop-file does.
  if (source.empty() || setup.environmentDropFile) return;
  setup.sourcePath = InDirectory(setup.dropFileDir, source);
  setup.work = ReadTranslation(setup.type, setup.sourcePath, setup.translation);
  // A translation that ended early must not reach WriteDoorSys, which DetectDropFile calls only on
  // this flag.
  setup.dropFileTranslated = !setup.translation.end;
}

std::string UnknownTypeDetail(std::string_view from, std::string_view value) {
  std::string where(from);
  where[0] = AsciiUpper(where[0]);  // "Line 3 of ..." starts the record's line
  return where + ": \"" + std::string(value) + "\" is not a drop-file type; name one of " +
         KnownDropFileTypes();
}

void SetSetupState(DoorState& state, const DropFileSetup& setup) {
  const bool listed = setup.type != DropFileType::Unlisted;
  // True for each listed type but these two, so ReadDropFile tests for BBSDEV.DRP by name before
  // it looks at the mode.
  if (listed) state.DoorSysMode = setup.type != DropFileType::Dorinfo && setup.type != DropFileType::Door32;
  if (listed || !setup.node.empty()) {
    state.LineNumber = setup.node;
    state.DropFileNode = state.LineNumber;
  }
}

void DetectDropFile(Door& door, GameOutput& out, const std::vector<std::string>& arguments,
                    DropFileSetup& setup, const CommandLineSetup& given) {
  ReadDropFileSetup(out, door.platform.environment, arguments, setup, given);
  // The state is set before the log is applied, so an end raised there already finds the visit's
  // node in it.
  SetSetupState(door.state, setup);
  ApplyReadingLog(door, setup.translation);
  if (setup.dropFileTranslated) ApplyReadingLog(door, WriteDoorSys(setup));
}

}  // namespace fizz
