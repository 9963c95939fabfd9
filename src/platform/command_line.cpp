#include "platform/command_line.h"

#include "platform/line/line_setting.h"
#include "platform/os/ascii.h"

namespace fizz {

namespace {

// COMn=VALUE with n 1..4 (any letter case) into the port's setting
// FOSSIL_COMn followed by the suffix; false when it is not that.
bool AddPortSetting(std::string_view value, std::string_view suffix, CommandLine& line) {
  const std::size_t equals = value.find('=');
  if (equals != 4 || value.size() < 5) return false;
  const std::string_view port = value.substr(0, 4);
  if (AsciiUpper(port.substr(0, 3)) != "COM" || port[3] < '1' || port[3] >= '1' + kPortCount) return false;
  line.settings["FOSSIL_COM" + std::string(1, port[3]) + std::string(suffix)] = std::string(value.substr(equals + 1));
  return true;
}

// The per-port options and the setting each one gives.
struct PortOption {
  std::string_view name;
  std::string_view suffix;
};
constexpr PortOption kPortOptions[] = {{"--line", ""}, {"--charset", "_CHARSET"}};

// The options that take one value, each into its field.
struct ValueOption {
  std::string_view name;
  std::optional<std::string> CommandLine::*field;
  std::string_view value;
};
constexpr ValueOption kValueOptions[] = {
    {"--watch", &CommandLine::watch, "CONFIGFILE"},
    {"--node", &CommandLine::node, "N"},
    {"--who", &CommandLine::who, "DIR"},
    {"--league", &CommandLine::league, "a file"},
    {"--league-key", &CommandLine::leagueKey, "a file"},
};

const ValueOption* ValueOptionOf(std::string_view word) {
  for (const ValueOption& option : kValueOptions) {
    if (word == option.name) return &option;
  }
  return nullptr;
}

const PortOption* PortOptionOf(std::string_view word) {
  for (const PortOption& option : kPortOptions) {
    if (word == option.name || (word.starts_with(option.name) && word.substr(option.name.size()).starts_with("="))) {
      return &option;
    }
  }
  return nullptr;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& argv) {
  CommandLine line;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string& word = argv[i];
    if (i == 0 || !word.starts_with("--")) {
      line.arguments.push_back(word);
    } else if (word == "--help") {
      line.help = true;
    } else if (word == "--check") {
      line.check = true;
    } else if (const ValueOption* value_option = ValueOptionOf(word)) {
      if (i + 1 == argv.size()) {
        line.error = std::string(value_option->name) + " needs " + std::string(value_option->value);
        continue;
      }
      line.*(value_option->field) = argv[++i];
    } else if (const PortOption* option = PortOptionOf(word)) {
      const std::string name(option->name);
      const bool joined = word != name;
      if (!joined && i + 1 == argv.size()) {
        line.error = name + " needs COMn=VALUE";
        continue;
      }
      const std::string value = joined ? word.substr(name.size() + 1) : argv[++i];
      if (!AddPortSetting(value, option->suffix, line)) line.error = name + " " + value + ": not COM1..COM4=VALUE";
    } else {
      line.error = "unknown option " + word;
    }
  }
  return line;
}

std::string CommandLineHelp(const std::string& program) {
  return "usage: " + program + " CONFIGFILE [--check] [--line COMn=SPEC]... [--charset COMn=SET]...\n"
         "       " + program + " --watch CONFIGFILE [--node N]\n"
         "       " + program + " --who DIR\n"
         "       " + program + " --league LEAGUE.CFG | --league-key FILE\n"
         "\n"
         "  CONFIGFILE         this node's configuration file (node, drop-file directory\n"
         "                     and type, bulletins)\n"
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
  if (it != settings_.end()) return it->second;
  return base_.Get(name);
}

}  // namespace fizz
