// The caller's line as --check reports it: each port's setting and where it
// came from, and the caller's own port opened as the visit opens it.
#include <optional>
#include <string>

#include "door/door.h"
#include "door/drop_file_line.h"
#include "door/program_end.h"
#include "game/check_steps.h"
#include "platform/command_line.h"
#include "platform/line/caller_charset.h"
#include "platform/line/open_line.h"
#include "platform/os/environment.h"

namespace fizz {

namespace {

// Ports count from 0 in the code and from 1 in names: port 0 is COM1, and its setting is
// FOSSIL_COM1.
std::string PortName(int port) { return "COM" + std::to_string(port + 1); }
std::string SettingName(int port) { return "FOSSIL_" + PortName(port); }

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
  // Each kind listed returns inside the switch, so this is reached only by a value outside the
  // list.
  return "";
}

// Telnet is mentioned only when it is turned off; any other telnet setting adds nothing to the
// words.
std::string LineInWords(const LineSetting& line) {
  return LineKindInWords(line) + (line.telnet == LineSetting::Telnet::Off ? ", no telnet" : "");
}

// Where a port's line came from, as the sysop wrote it: the option wins over
// the setting, the setting over the drop file.
std::string LineSource(const CommandLine& command, const Environment& environment, int port,
                       bool from_drop_file) {
  const std::string setting = SettingName(port);
  const std::optional<std::string> value = environment.Get(setting);
  // An empty value counts as no setting, so the source falls through to the drop file or the
  // default.
  if (value && !value->empty()) {
    // The value shown comes from the environment either way; the command's settings decide only
    // whether it is worded as an option. Port 1 set to stdio reads "--line COM2=stdio" or
    // "FOSSIL_COM2=stdio".
    if (command.settings.contains(setting)) return "--line " + PortName(port) + "=" + *value;
    return setting + "=" + *value;
  }
  if (from_drop_file) return "the drop file's line 2";
  return "default";
}

// Finishes the sentence "cannot be opened:" in CheckCallersLine, with the likely cause and the
// remedy for each kind of line. A bad setting is reported there before this is asked, with its own
// reason.
std::string WhyNotThere(const LineSetting& line) {
  switch (line.kind) {
    case LineSetting::Kind::Tcp:
      return "nothing accepts a connection there; start the BBS's listener first, or mend the host and port";
    case LineSetting::Kind::Device:
      return "it cannot be opened for reading and writing as a terminal; name the serial port (/dev/ttyS0) "
             "and give the door's user access to it (the dialout group)";
    case LineSetting::Kind::Descriptor:
      return "it is not open for reading and writing here; the BBS must hand it to the door";
    case LineSetting::Kind::StandardStreams:
      return "standard input and output are not open both ways";
    case LineSetting::Kind::None:
    case LineSetting::Kind::NotAvailable:
      break;
  }
  return "";
}

// The port's own setting is asked first, then the drop file's offer, then the default. The
// setting's name is added to the words only when it decided the answer or was not understood.
std::string CharsetInWords(const Environment& environment, int port, const std::optional<CharsetSetting>& offered) {
  const std::string setting = SettingName(port) + "_CHARSET";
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
  // For example, latin1 on port 0 with nothing offered gives the default's words, then: "latin1"
  // (FOSSIL_COM1_CHARSET) is not cp437, utf8 or auto.
  if (value && !value->empty()) return fallback + ": \"" + *value + "\"" + from + " is not cp437, utf8 or auto";
  return fallback;
}

// The caller's port as the visit's FOSSIL check meets it.
void CheckCallersLine(const std::string& source, const LineSetting& line, const std::optional<LineSetting>& com1,
                      int port, CheckWriter& report) {
  const std::string at = "The caller's line on " + PortName(port) + " (" + source + ")";
  // COM1 set to none is tested first, whichever port the caller is on, since it stands for a
  // missing driver. The tests form one chain, so at most one problem is reported for the line.
  if (com1 && com1->kind == LineSetting::Kind::None) {
    report.Problem("FOSSIL_COM1 is none: no FOSSIL driver, so the visit would end at once; name the caller's "
                   "line instead (stdio, fd:N, tcp:HOST:PORT or a device).",
                   exit_reason::kNoCallerLine);
  } else if (line.kind == LineSetting::Kind::NotAvailable) {
    // Tested before the line is tried, so a setting that could not be understood is never opened
    // and its own reason is given.
    report.Problem(at + " is a bad line setting: " + line.why + "; name stdio, fd:N, tcp:HOST:PORT or a device path.",
                   exit_reason::kNoCallerLine);
  } else if (!LineIsThere(line)) {
    report.Problem(at + ", " + LineInWords(line) + ", cannot be opened: " + WhyNotThere(line) + ".",
                   exit_reason::kNoCallerLine);
  }
}

}  // namespace

// The caller's port and local mode are read from the state passed in, not from the door's own, so
// the caller of this function must have worked that state out first.
void CheckLine(const CommandLine& command, const Door& door, const DoorState& s, CheckWriter& report) {
  const Environment& environment = door.platform.environment;
  const std::optional<LineSetting> from_drop_file = DropFileLine(s);
  for (int port = 0; port < kPortCount; ++port) {
    // Only the caller's port is offered the drop file's line. With ComPort 1, COM2 gets the offer,
    // and COM1 is described from its setting or the default.
    const std::optional<LineSetting> offered = port == s.ComPort ? from_drop_file : std::nullopt;
    const LineSetting line = PortLineSetting(environment, port, offered);
    const std::string source = LineSource(command, environment, port, offered.has_value());
    report.Field(PortName(port) + ":", LineInWords(line) + " (" + source + ")");
    // Each port gets a field in the report, but the charset and the trial opening concern only the
    // caller's port, and a local visit has no caller's line to try.
    if (s.LocalMode || port != s.ComPort) continue;
    report.Field("Charset:", CharsetInWords(environment, port, DropFileCharsetSetting(s)));
    CheckCallersLine(source, line, NamedLineSetting(environment, 0), port, report);
  }
}

}  // namespace fizz
