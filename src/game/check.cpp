#include "game/check.h"

#include <optional>
#include <string_view>
#include <variant>

#include "common/game_output.h"
#include "door/door.h"
#include "door/drop_file_line.h"
#include "door/error_log.h"
#include "door/program_end.h"
#include "dropfile/bbsdev.h"
#include "dropfile/config.h"
#include "dropfile/detect_drop_file.h"
#include "dropfile/drop_file_reading.h"
#include "dropfile/get_dorinfo.h"
#include "dropfile/multi_node.h"
#include "dropfile/printable_caller.h"
#include "dropfile/read/door_sys.h"
#include "dropfile/read/translation.h"
#include "dropfile/translations.h"
#include "exit/exit_reasons.h"
#include "game/game.h"
#include "league/league.h"
#include "platform/line/caller_charset.h"
#include "platform/line/open_line.h"
#include "platform/os/clock.h"
#include "platform/os/environment.h"
#include "platform/os/files.h"

namespace fizz {

namespace {

class Report {
 public:
  void Line(std::string_view text) { text_ += std::string(text) + "\n"; }
  void Field(std::string_view label, std::string_view value) {
    std::string padded(label);
    padded.resize(12, ' ');
    Line(padded + std::string(value));
  }
  // The first problem's code is the check's exit code.
  void Problem(std::string_view text, int exit_code) {
    problems_.emplace_back(text);
    if (exit_code_ == 0) exit_code_ = exit_code;
  }
  CheckReport Done() {
    for (const std::string& problem : problems_) Field("Problem:", problem);
    Line(exit_code_ == 0 ? "A visit would start." : "A visit would not start.");
    return {text_, exit_code_};
  }

 private:
  std::string text_;
  std::vector<std::string> problems_;
  int exit_code_ = 0;
};

// The end a reading stopped at, raised as the visit would meet it; the
// directory error ends with reason 6.
[[noreturn]] void Stop(const ReadingEnd& end) {
  if (std::holds_alternative<DirectoryError>(end)) throw ExitRequest{exit_reason::kDirectoryError};
  if (const auto* exit = std::get_if<ExitRequest>(&end)) throw *exit;
  throw std::get<RunTimeError>(end);
}

// Shows a reading's notes as the debug log would have them, then stops where
// it stopped.
void Trace(Report& report, const ReadingLog& log) {
  for (const std::string& note : log.notes) report.Line("  " + note);
  if (log.end) Stop(*log.end);
}

// The translated DOOR.SYS read as the reader reads the written one.
void ReadTranslationInMemory(const DropFileSetup& setup, DoorState& s, Report& report) {
  DropLines lines{.line = {""}};
  for (const std::string& line : DoorSysLines(setup.work, setup.configName)) lines.line.push_back(CutText(line));
  lines.present = lines.line.size() - 1;
  DropFileReading reading;
  reading.path = setup.sourcePath;
  reading.record = DoorSysRecord(lines);
  reading.log.notes.push_back(DoorSysLayoutNote(*reading.record));
  SetDropFileState(s, reading);
  Trace(report, reading.log);
}

// The records a visit would read, shown and worked out on a copy of the door
// state: the door itself is left as it was.
void ReadAsAVisitWould(Door& door, const std::vector<std::string>& arguments, DropFileSetup& setup,
                       DoorState& s, std::optional<std::string>& refusal, Report& report) {
  GameOutput out(door);
  door.DoorInit();
  door.state.UseronLookup = true;
  s = door.state;
  ReadDropFileSetup(out, door.platform.environment, arguments, setup);
  SetSetupState(s, setup);
  Trace(report, setup.translation);
  if (setup.dropFileTranslated) {
    ReadTranslationInMemory(setup, s, report);
    KeepCallerRecordPrintable(s);
    return;
  }
  const Environment& environment = door.platform.environment;
  const DropFileReading reading = ReadDropFile(setup.dropFileDir, setup.typeName, s.DoorSysMode, environment,
                                               door.platform.clock.UtcMs());
  refusal = reading.refusal;
  SetDropFileState(s, reading);
  Trace(report, reading.log);
  KeepCallerRecordPrintable(s);
  const MessageFileReading message = ReadMessageFile(environment, s);
  SetMessageFileState(s, message);
  Trace(report, message.log);
  report.Line("  " + std::string(kGetDorinfoDone));
}

std::string EndInWords(std::int16_t reason, const DropFileSetup& setup, const std::optional<std::string>& refusal) {
  if (refusal) return "The drop file is refused: " + *refusal + ".";
  switch (reason) {
    case exit_reason::kDorinfoNotFound:
    case exit_reason::kDoorSysNotFound:
      return "The drop file is not there (see what was looked for above).";
    case exit_reason::kDirectoryError:
      return "A directory cannot be entered: the drop-file directory \"" + setup.dropFileDir +
             "\", or the one RA, QUICK or RASEM names.";
    case exit_reason::kNoConfigFile:
      if (!setup.configName.empty()) {
        return "The configuration file \"" + setup.configName + "\" cannot be opened.";
      }
      return "No configuration file was named: fizzwell --check CONFIG";
    case exit_reason::kNoCallerLine:
      return "DOOR32.SYS gives no caller line (a handle below -1) and no FOSSIL_COM1 setting names one.";
    default:
      return "The visit would end with exit reason " + std::to_string(reason) + " (" + ExitReasonName(reason) + ").";
  }
}

std::string LineKindInWords(const LineSetting& line) {
  switch (line.kind) {
    case LineSetting::Kind::StandardStreams:
      return "the standard streams";
    case LineSetting::Kind::Descriptor:
      return "descriptor " + std::to_string(line.fd);
    case LineSetting::Kind::Tcp:
      return "TCP to " + line.host + ":" + line.service;
    case LineSetting::Kind::Device:
      return "serial device " + line.path;
    case LineSetting::Kind::None:
      return "none (no FOSSIL driver)";
    case LineSetting::Kind::NotAvailable:
      return "\"" + line.refused + "\", a bad line setting: " + line.why;
  }
  return "";
}

std::string LineInWords(const LineSetting& line) {
  return LineKindInWords(line) + (line.telnet == LineSetting::Telnet::Off ? ", no telnet" : "");
}

std::string CharsetInWords(const Environment& environment, int port, const std::optional<CharsetSetting>& offered) {
  const std::string setting = "FOSSIL_COM" + std::to_string(port + 1) + "_CHARSET";
  const std::string from = " (" + setting + ")";
  switch (CharsetSettingFor(environment, port)) {
    case CharsetSetting::Cp437:
      return "cp437" + from;
    case CharsetSetting::Utf8:
      return "utf8, translated both ways" + from;
    case CharsetSetting::Auto:
      return "auto: the terminal is asked" + from;
    case CharsetSetting::Default:
      break;
  }
  if (offered) return *offered == CharsetSetting::Utf8 ? "utf8 (from the drop file)" : "cp437 (from the drop file)";
  const std::string fallback = "auto on a socket, cp437 otherwise (default)";
  // A value the door does not know falls back to the default; a typo must not read as no setting.
  const std::optional<std::string> value = environment.Get(setting);
  if (value && !value->empty()) return fallback + ": \"" + *value + "\"" + from + " is not cp437, utf8 or auto";
  return fallback;
}

void ReportPorts(const Environment& environment, const DoorState& s, Report& report) {
  const std::optional<LineSetting> from_drop_file = DropFileLine(s);
  for (int port = 0; port < kPortCount; ++port) {
    const std::optional<LineSetting> offered = port == s.ComPort ? from_drop_file : std::nullopt;
    const LineSetting line = PortLineSetting(environment, port, offered);
    const std::string setting = "FOSSIL_COM" + std::to_string(port + 1);
    std::string from = " (default)";
    if (NamedLineSetting(environment, port)) {
      from = " (" + setting + ")";
    } else if (offered) {
      from = " (from the drop file)";
    }
    const bool there = LineIsThere(line);
    report.Field("COM" + std::to_string(port + 1) + ":", LineInWords(line) + from + (there ? ", there" : ", not there"));
    if (s.LocalMode || port != s.ComPort) continue;
    report.Field("Charset:", CharsetInWords(environment, port, DropFileCharsetSetting(s)));
    const std::optional<LineSetting> com1 = NamedLineSetting(environment, 0);
    if (com1 && com1->kind == LineSetting::Kind::None) {
      report.Problem("FOSSIL_COM1 is none: no FOSSIL driver, so the visit would end at once.",
                     exit_reason::kNoCallerLine);
    } else if (!there) {
      report.Problem("The caller's line on COM" + std::to_string(port + 1) + " (" + LineInWords(line) +
                         ") cannot be opened.",
                     exit_reason::kNoCallerLine);
    }
  }
}

std::string DropFileKind(const DropFileSetup& setup, const Environment& environment) {
  if (BbsDevPathSetting(environment)) return "BBSDEV.DRP, named by BBSDEV_DRP";
  return setup.typeName.empty() ? "unlisted type: DORINFO1.DEF" : setup.typeName;
}

void ReportCaller(const DoorState& s, const DropFileSetup& setup, const Environment& environment, Report& report) {
  report.Field("Drop file:", files::FullPath(s.DropFilePath) + " (" + DropFileKind(setup, environment) + ")");
  if (setup.dropFileTranslated) report.Field("Writes:", files::FullPath(TranslatedDoorSysPath(setup.dropFileDir)));
  report.Field("Caller:", s.UserName);
  report.Field("Time left:", std::to_string(s.TimeLeft) + " minutes");
  report.Field("ANSI:", s.AnsiMode != 0 ? "yes" : "no");
  report.Field("Node:", s.LineNumber);
  report.Field("Visit:", s.LocalMode ? "local" : "remote, on COM" + std::to_string(s.ComPort + 1));
  if (setup.type == DropFileType::Dorinfo && !s.Ra10Mode) {
    report.Field("Note:", "RA and QUICK are not set: the node look-up is off, and the console warns for 2 seconds.");
  }
  if (s.TimeLeft <= 0) report.Problem("The caller has no time left.", exit_reason::kTimeUsedUp);
}

// A league problem leaves the visit as it is: the league is then off.
void ReportLeague(Report& report) {
  const league::LeagueSetUp setup = league::ReadLeagueSetUp();
  if (!setup.present) return;
  if (!setup.config) {
    report.Field("League:", "off: " + setup.problem);
    return;
  }
  for (const std::string& line : league::CheckLeague(*setup.config)) report.Line(line);
}

}  // namespace

CheckReport CheckSetUp(Door& door, const std::vector<std::string>& arguments) {
  Report report;
  report.Line("Checking " + (arguments.size() > 1 ? files::FullPath(arguments[1]) : std::string("(no configuration)")));
  report.Line("What the drop-file readers looked for and found:");

  DropFileSetup setup;
  DoorState s;
  std::optional<std::string> ended;
  std::optional<std::string> refusal;
  int code = 1;
  try {
    ReadAsAVisitWould(door, arguments, setup, s, refusal, report);
  } catch (const ExitRequest& request) {
    ended = EndInWords(request.reason, setup, refusal);
    code = request.reason & 0xFF;
  } catch (const RunTimeError& error) {
    constexpr std::size_t kClassPrefix = 16;  // "DOS ERROR      :"
    ended = "A file cannot be read or written: run-time error " + std::to_string(error.number) + ", " +
            ErrorText(error.number).substr(kClassPrefix) + ".";
    code = error.number & 0xFF;
  }
  if (ended) {
    report.Problem(*ended, code == 0 ? 1 : code);
    return report.Done();
  }

  ReportCaller(s, setup, door.platform.environment, report);
  ReportPorts(door.platform.environment, s, report);
  ReportLeague(report);
  if (!door.FileExists(kGameDataFile)) {
    report.Problem("The game's file " + std::string(kGameDataFile) + " is not in the current directory.",
                   files::kFileNotFound);
  }
  return report.Done();
}

}  // namespace fizz
