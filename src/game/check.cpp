/*
 * Tries out a set-up and reports what a visit would meet, without playing one. The reading steps
 * return logs; Trace prints their notes and throws the end they stopped at, and CheckSetUp catches
 * it and words it as a problem with an exit code. Once the reading gets through, the caller, the
 * line, the league and the game files are reported in turn.
 */
#include "game/check.h"

#include <optional>
#include <string_view>
#include <variant>

#include "common/game_output.h"
#include "door/door.h"
#include "door/error_log.h"
#include "door/program_end.h"
#include "dropfile/config.h"
#include "dropfile/detect_drop_file.h"
#include "dropfile/drop_file_reading.h"
#include "dropfile/get_dorinfo.h"
#include "dropfile/multi_node.h"
#include "dropfile/printable_caller.h"
#include "dropfile/read/translation.h"
#include "dropfile/translations.h"
#include "exit/exit_reasons.h"
#include "game/check_report.h"
#include "game/check_steps.h"
#include "platform/command_line.h"
#include "league/league.h"
#include "platform/os/clock.h"
#include "platform/os/files.h"

namespace fizz {

namespace {

// The end a reading stopped at, raised as the visit would meet it; the
// directory error ends with reason 6.
[[noreturn]] void Stop(const ReadingEnd& end) {
  // A directory error is no exception type of its own here: it becomes an exit request whose
  // detail carries the path, which CheckSetUp builds its wording on.
  if (const auto* directory = std::get_if<DirectoryError>(&end)) {
    throw ExitRequest{exit_reason::kDirectoryError, Door::DirErrorDetail(directory->path)};
  }
  if (const auto* exit = std::get_if<ExitRequest>(&end)) throw *exit;
  // The only alternative left in the variant, so std::get cannot fail here.
  throw std::get<RunTimeError>(end);
}

// Shows a reading's notes as the debug log would have them, then stops where
// it stopped.
void Trace(CheckWriter& report, const ReadingLog& log) {
  // The notes go first because Stop throws, and the report would otherwise lack the steps that led
  // to the end.
  for (const std::string& note : log.notes) report.Line("  " + note);
  if (log.end) Stop(*log.end);
}

// The translated DOOR.SYS read as the reader reads the written one.
DropFileReading ReadTranslationInMemory(const DropFileSetup& setup) {
  // The empty first entry makes index n hold line n, as the readers count from 1. DoorSysLines
  // gives 31 lines, so the vector ends with 32 entries and present becomes 31.
  DropLines lines{.line = {""}};
  for (const std::string& line : DoorSysLines(setup.work, setup.configName)) lines.line.push_back(CutText(line));
  lines.present = lines.line.size() - 1;
  DropFileReading reading;
  reading.path = TranslatedDoorSysPath(setup.dropFileDir);
  ReadDoorSysLines(lines, reading);
  return reading;
}

// The records a visit would read, shown and worked out on a copy of the door
// state: the door itself is left as it was. What the readers passed over
// goes into remarks.
void ReadAsAVisitWould(Door& door, const CommandLine& command, DropFileSetup& setup, DoorState& s,
                       std::vector<std::string>& remarks, std::optional<std::string>& refusal,
                       CheckWriter& report) {
  GameOutput out(door);
  door.DoorInit();
  door.state.UseronLookup = true;
  // Copied only after DoorInit and the look-up flag, so that s starts with both; the steps below
  // fill in s.
  s = door.state;
  ReadDropFileSetup(out, door.platform.environment, command.arguments, setup, {command.node, command.dropFile});
  SetSetupState(s, setup);
  // A translation that failed throws here, before its empty work values could be turned into a
  // DOOR.SYS below.
  Trace(report, setup.translation);
  const Environment& environment = door.platform.environment;
  const DropFileReading reading = setup.dropFileTranslated
                                      ? ReadTranslationInMemory(setup)
                                      : ReadDropFile(setup.dropFileDir, setup.typeName, s.DoorSysMode, environment,
                                                     door.platform.clock.UtcMs(), !command.dropFile);
  // Must be handed out before the Trace of this reading, which may throw: CheckSetUp words the
  // problem from it.
  refusal = reading.refusal;
  SetDropFileState(s, reading);
  Trace(report, reading.log);
  if (reading.record) {
    for (const std::string& remark : reading.record->remarks) remarks.push_back(reading.path + ", " + remark);
  }
  KeepCallerRecordPrintable(s);
  // A translated set-up is complete at this point; the message file is read only for the other
  // types.
  if (setup.dropFileTranslated) return;
  const MessageFileReading message = ReadMessageFile(environment, s);
  SetMessageFileState(s, message);
  Trace(report, message.log);
  report.Line("  " + std::string(kGetDorinfoDone));
}

// Where a directory that cannot be entered was named.
std::string DirectorySource(const Environment& environment, const DropFileSetup& setup) {
  std::string from;
  for (const char* name : {"RASEM", "RA", "QUICK"}) {
    const std::optional<std::string> value = environment.Get(name);
    if (value && !value->empty()) from += std::string(from.empty() ? "" : ", ") + name + "=" + *value;
  }
  if (!setup.dropFileDir.empty()) {
    const std::string dir_from =
        setup.typeFrom.starts_with("--drop-file") ? setup.typeFrom : "line 2 of " + setup.configName;
    from = dir_from + (from.empty() ? "" : ", or " + from);
  }
  return from.empty() ? "" : " (named by " + from + ")";
}

// Where the drop file that could not be read was named, and what to do.
std::string DropFileHint(const DropFileSetup& setup) {
  // The text begins with a space and has no full stop, since callers put it between a detail and
  // their own ".".
  const std::string from = setup.typeFrom.starts_with("--drop-file")
                               ? setup.typeFrom
                               : "lines 2 and 3 of " + setup.configName;
  return " (the drop file named by " + from + "): name the file the BBS writes for this node";
}

// An end without a detail of its own, in words.
std::string EndInWords(std::int16_t reason, const DropFileSetup& setup) {
  // These sentences are used as they stand, while CheckSetUp adds a full stop to a detail. Reason
  // 9 gives "The visit would end with exit reason 9 (Cannot Find Door.Sys)."
  switch (reason) {
    case exit_reason::kNoConfigFile:
      if (!setup.configName.empty()) {
        return "The configuration file \"" + setup.configName + "\" cannot be opened: name this node's "
               "configuration, readable by the door's user.";
      }
      return "No configuration file was named: fizzwell --check CONFIG";
    default:
      return "The visit would end with exit reason " + std::to_string(reason) + " (" + ExitReasonName(reason) + ").";
  }
}

std::string EndInWords(const RunTimeError& error) {
  constexpr std::size_t kClassPrefix = 16;  // "DOS ERROR      :"
  // Drops the error class column, 16 characters with its colon. ErrorText must keep that width:
  // substr throws on a shorter text and would leave part of a longer column in the words.
  std::string words = "run-time error " + std::to_string(error.number) + ", " +
                      ErrorText(error.number).substr(kClassPrefix);
  if (!error.detail.empty()) return error.detail + " (" + words + ")";
  return "A file cannot be read or written: " + words;
}

void ReportCaller(const DoorState& s, const DropFileSetup& setup, const std::vector<std::string>& remarks,
                  CheckWriter& report) {
  std::string type = setup.typeName.empty() ? "no type named: DORINFO1.DEF" : setup.typeName;
  type += ", from " + setup.typeFrom;
  // Overrides whatever type was put together above, as the environment named the file.
  if (setup.environmentDropFile) type = "BBSDEV.DRP, named by BBSDEV_DRP";
  // For a translation this is the foreign file that was read; the DOOR.SYS made from it gets a
  // field of its own below.
  const std::string& path = setup.dropFileTranslated ? setup.sourcePath : s.DropFilePath;
  report.Field("Drop file:", files::FullPath(path) + " (" + type + ")");
  if (setup.dropFileTranslated) report.Field("Writes:", files::FullPath(TranslatedDoorSysPath(setup.dropFileDir)));
  report.Field("Caller:", s.UserName);
  report.Field("Time left:", std::to_string(s.TimeLeft) + " minutes");
  report.Field("ANSI:", s.AnsiMode != 0 ? "yes" : "no");
  report.Field("Node:", s.LineNumber);
  // ComPort counts from 0, so 0 is shown as COM1.
  report.Field("Visit:", s.LocalMode ? "local" : "remote, on COM" + std::to_string(s.ComPort + 1));
  if (setup.type == DropFileType::Dorinfo && !s.Ra10Mode) {
    report.Field("Note:", "RA and QUICK are not set: the node look-up is off, and the console warns for 2 seconds.");
  }
  for (const std::string& remark : remarks) report.Warning(remark);
  // Zero counts as used up too. The problem is only noted, and the checks after this one still
  // run.
  if (s.TimeLeft <= 0) report.Problem("The caller has no time left.", exit_reason::kTimeUsedUp);
}

// A league problem leaves the visit as it is: the league is then off.
void ReportLeague(CheckWriter& report) {
  // Three cases: no league gives no output, one whose configuration did not load is shown as off
  // with the reason, and a loaded one is checked line by line.
  const league::LeagueSetUp setup = league::ReadLeagueSetUp();
  if (!setup.present) return;
  if (!setup.config) {
    report.Field("League:", "off: " + setup.problem);
    return;
  }
  for (const std::string& line : league::CheckLeague(*setup.config)) report.Line(line);
}

}  // namespace

CheckReport CheckSetUp(Door& door, const CommandLine& command) {
  CheckWriter report;
  const std::vector<std::string>& arguments = command.arguments;
  report.Line("Checking " + (arguments.size() > 1 ? files::FullPath(arguments[1]) : std::string("(no configuration)")));
  // Returns before the door is initialised or any drop file is looked for.
  if (command.error) {
    // The visit takes a command line it cannot trust for none at all.
    report.Problem("The command line: " + *command.error + "; fizzwell --help lists the options.",
                   exit_reason::kNoConfigFile);
    return report.Done();
  }
  report.Line("What the drop-file readers looked for and found:");

  // Declared outside the try so that the handlers can still use whatever was filled in before the
  // throw, such as the configuration name and the refusal.
  DropFileSetup setup;
  DoorState s;
  std::vector<std::string> remarks;
  std::optional<std::string> refusal;
  try {
    ReadAsAVisitWould(door, command, setup, s, remarks, refusal, report);
  } catch (const ExitRequest& end) {
    std::string words = end.detail.empty() ? EndInWords(end.reason, setup) : end.detail + ".";
    // The most telling cause wins: a refusal first, then a directory with the places that named
    // it, then a drop file not found, which gets the hint only when a type was named and there is
    // a detail to attach it to.
    if (refusal) {
      words = "The drop file is refused: " + *refusal + ".";
    } else if (end.reason == exit_reason::kDirectoryError) {
      words = end.detail + DirectorySource(door.platform.environment, setup) + ": name a directory that exists.";
    } else if ((end.reason == exit_reason::kDoorSysNotFound || end.reason == exit_reason::kDorinfoNotFound) &&
               !setup.typeName.empty() && !end.detail.empty()) {
      words = end.detail + DropFileHint(setup) + ".";
    }
    // Only the low 8 bits are reported, as that is the exit code the BBS sees.
    report.Problem(words, end.reason & 0xFF);
    return report.Done();
  } catch (const RunTimeError& error) {
    // The hint is about the drop file, so it is added only when the error has a detail and a type
    // was named.
    const std::string hint = error.detail.empty() || setup.typeName.empty() ? "" : DropFileHint(setup);
    report.Problem(EndInWords(error) + hint + ".", error.number & 0xFF);
    return report.Done();
  }

  // Reached only when no reading step threw, so s and setup are filled in by now.
  ReportCaller(s, setup, remarks, report);
  CheckLine(command, door, s, report);
  ReportLeague(report);
  CheckGameFiles(door, setup, report);
  return report.Done();
}

}  // namespace fizz
