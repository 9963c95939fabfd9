/*
 * Turns the program's words into a CommandLine, supplies the usage text, and lets port settings
 * given there win over the environment's. ParseCommandLine walks the words once; two tables say
 * which options take a value and whether it goes into a field or into a FOSSIL_COMn setting, which
 * OverriddenEnvironment later looks up before its base. A bad word does not stop the walk: it sets
 * error and the rest is still read, so a caller must look at error before it relies on the other
 * fields.
 */
#include "platform/command_line.h"

#include "platform/line/line_setting.h"
#include "platform/os/ascii.h"

namespace fizz {

namespace {

// COMn=VALUE with n 1..4 (any letter case) into the port's setting
// FOSSIL_COMn followed by the suffix; false when it is not that.
bool AddPortSetting(std::string_view value, std::string_view suffix, CommandLine& line) {
  const std::size_t equals = value.find('=');
  // The first equals sign must be the fifth character, which also guarantees the four characters
  // of the port name read below. A value with nothing after the sign is accepted as an empty
  // setting.
  if (equals != 4 || value.size() < 5) return false;
  const std::string_view port = value.substr(0, 4);
  // With four ports the first digit refused is 5.
  if (AsciiUpper(port.substr(0, 3)) != "COM" || port[3] < '1' || port[3] >= '1' + kPortCount) return false;
  // For --charset com2=utf8 this sets FOSSIL_COM2_CHARSET to utf8. The value keeps its letter case
  // and any further equals signs, and a repeated option for the same port replaces the earlier
  // one.
  line.settings["FOSSIL_COM" + std::string(1, port[3]) + std::string(suffix)] = std::string(value.substr(equals + 1));
  return true;
}

// The per-port options and the setting each one gives.
struct PortOption {
  std::string_view name;
  // Follows the port's name in the setting; the plain line setting has none.
  std::string_view suffix;
};
constexpr PortOption kPortOptions[] = {{"--line", ""}, {"--charset", "_CHARSET"}};

bool IsOption(std::string_view word, std::string_view name) {
  // The equals sign must follow the name at once. That keeps --league from matching --league-key,
  // so the order of the table's rows does not matter.
  return word == name || (word.starts_with(name) && word.substr(name.size()).starts_with("="));
}

// The options that take one value ("--name VALUE" or "--name=VALUE"), each
// into its field; --node and --drop-file stand in for the configuration's
// lines.
struct ValueOption {
  std::string_view name;
  // Names the member of CommandLine to fill, so one piece of code serves all the rows. A field
  // whose option is not given stays without a value.
  std::optional<std::string> CommandLine::*field;
  // Only the wording for the error when the value is missing, as in "--node needs N"; the value
  // itself is not checked against it.
  std::string_view value;
};
// A row added here is parsed with no further code, but the usage text below is written by hand and
// needs its own line.
constexpr ValueOption kValueOptions[] = {
    {"--watch", &CommandLine::watch, "CONFIGFILE"},
    {"--node", &CommandLine::node, "N"},
    {"--drop-file", &CommandLine::dropFile, "PATH"},
    {"--who", &CommandLine::who, "DIR"},
    {"--league", &CommandLine::league, "a file"},
    {"--league-key", &CommandLine::leagueKey, "a file"},
};

// The result points into the constant table, so it stays valid; null means that the word is none
// of these options.
const ValueOption* ValueOptionOf(std::string_view word) {
  for (const ValueOption& option : kValueOptions) {
    if (IsOption(word, option.name)) return &option;
  }
  return nullptr;
}

const PortOption* PortOptionOf(std::string_view word) {
  for (const PortOption& option : kPortOptions) {
    if (IsOption(word, option.name)) return &option;
  }
  return nullptr;
}

// The value of an option given as "--name VALUE" or "--name=VALUE"; nothing,
// and the error said, when it has none.
std::optional<std::string> OptionValue(const std::vector<std::string>& argv, std::size_t& i, std::string_view name,
                                       std::string_view wanted, CommandLine& line) {
  const std::string& word = argv[i];
  // The caller has already matched the word with IsOption, so a word longer than the name has an
  // equals sign right after it, which the + 1 skips. An empty value, as in --node=, is returned as
  // a value and is no error.
  if (word != name) return word.substr(name.size() + 1);
  if (i + 1 == argv.size()) {
    line.error = std::string(name) + " needs " + std::string(wanted);
    return std::nullopt;
  }
  // The next word is taken whatever it looks like. Moving i, which is the caller's own index,
  // keeps the loop from reading that word again as an argument or option.
  return argv[++i];
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& argv) {
  CommandLine line;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string& word = argv[i];
    // The program's own name is always arguments[0], even if it starts with two dashes; main
    // relies on it when it cuts the arguments to one. A word with a single dash counts as an
    // argument.
    if (i == 0 || !word.starts_with("--")) {
      line.arguments.push_back(word);
    } else if (word == "--help") {
      // This and --check are compared whole, so --check=1 ends up as an unknown option.
      line.help = true;
    } else if (word == "--check") {
      line.check = true;
    } else if (const ValueOption* value_option = ValueOptionOf(word)) {
      const std::optional<std::string> value = OptionValue(argv, i, value_option->name, value_option->value, line);
      // Without a value the field is left alone, and OptionValue has set the error. If an option
      // is repeated, the last value stands.
      if (value) line.*(value_option->field) = *value;
    } else if (const PortOption* option = PortOptionOf(word)) {
      const std::optional<std::string> value = OptionValue(argv, i, option->name, "COMn=VALUE", line);
      // Tells the two failures apart: a missing value already has its error, and only one of the
      // wrong form, such as COM9=stdio, gets the message below.
      if (value && !AddPortSetting(*value, option->suffix, line)) {
        line.error = std::string(option->name) + " " + *value + ": not COM1..COM4=VALUE";
      }
    } else {
      // There is one error field, so after several bad words the last one is reported.
      line.error = "unknown option " + word;
    }
  }
  return line;
}

// The text ends with a line end of its own, and main prints it without adding one.
std::string CommandLineHelp(const std::string& program) {
  return "usage: " + program +
         " CONFIGFILE [--check] [--node N] [--drop-file PATH] [--line COMn=SPEC]...\n"
         "                [--charset COMn=SET]...\n"
         "       " + program + " --watch CONFIGFILE [--node N]\n"
         "       " + program + " --who DIR\n"
         "       " + program + " --league LEAGUE.CFG | --league-key FILE\n"
         "\n"
         "  CONFIGFILE         the configuration file (node, drop-file directory and\n"
         "                     type, bulletins)\n"
         "  --node N           the node, over the configuration's line 1\n"
         "  --drop-file PATH   the drop file, over its lines 2 and 3: the directory\n"
         "                     and the type follow from the path and the file's name\n"
         "                     (any case): door.sys, door32.sys, bbsdev.drp,\n"
         "                     dorinfoN.def, sfdoors.dat, curruser.bbs, callinfo.bbs,\n"
         "                     chain.txt; it wins over BBSDEV_DRP\n"
         "                     e.g. all.cfg --node 3 --drop-file /bbs/node3/door32.sys\n"
         "  --line COMn=SPEC   the caller's line for port n (1..4), over FOSSIL_COMn:\n"
         "                       stdio          standard input and output (the default)\n"
         "                       fd:N           an inherited descriptor: socket, pty or tty\n"
         "                       tcp:HOST:PORT  connect to a listener that carries the caller\n"
         "                       /dev/ttyS0     a serial port with a modem (any device path)\n"
         "                       none           no driver: the door says so and ends\n"
         "                     telnet:SPEC or raw:SPEC turns the Telnet protocol on or off\n"
         "                     (on by default for an inherited socket, off for tcp:)\n"
         "  --charset COMn=SET the caller's character set for port n, over\n"
         "                     FOSSIL_COMn_CHARSET:\n"
         "                       cp437          the PC's own, for BBS terminal programs\n"
         "                       utf8           translated both ways, for UTF-8 terminals\n"
         "                       auto           ask the terminal (the default on a socket)\n"
         "  --check            read the set-up as a visit would, touch nothing, and report\n"
         "  --league CONFIG    take the league packets waiting in the inbound that\n"
         "                     CONFIG (a LEAGUE.CFG) names, in its game directory\n"
         "  --league-key FILE  make this board's league key pair: the secret key in FILE,\n"
         "                     and print the Member line for the other boards\n"
         "  --watch CONFIGFILE show this terminal the local screen of the visit running\n"
         "                     on that configuration's node, and take its keys as the\n"
         "                     local keyboard's (F1-F10, Alt-D, F9, F10); F12 leaves\n"
         "  --node N           with --watch, the node to watch over the configuration's\n"
         "  --who DIR          list the visits running in that game directory: node,\n"
         "                     caller, time left, since when\n"
         "  --help             this text\n"
         "\n"
         "  BBSDEV_DRP=PATH    (in the environment) the BBSDEV.DRP the BBS wrote for this\n"
         "                     visit, read whatever the configuration's drop-file lines\n"
         "                     say; its line and character set need no setting\n";
}

std::optional<std::string> OverriddenEnvironment::Get(const std::string& name) const {
  const auto it = settings_.find(name);
  // A setting that is present wins even when its value is empty, so the base is asked only for
  // names the command line did not set.
  if (it != settings_.end()) return it->second;
  return base_.Get(name);
}

}  // namespace fizz
