#include "platform/command_line.h"

namespace fizz {

namespace {

constexpr int kPorts = 4;

// COMn=SPEC with n 1..4 (any letter case) into FOSSIL_COMn; false when it is not that.
bool AddLine(std::string_view value, CommandLine& line) {
  const std::size_t equals = value.find('=');
  if (equals != 4 || value.size() < 5) return false;
  const std::string_view port = value.substr(0, 4);
  const bool com = (port[0] == 'C' || port[0] == 'c') && (port[1] == 'O' || port[1] == 'o') &&
                   (port[2] == 'M' || port[2] == 'm');
  if (!com || port[3] < '1' || port[3] >= '1' + kPorts) return false;
  line.settings["FOSSIL_COM" + std::string(1, port[3])] = std::string(value.substr(equals + 1));
  return true;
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
    } else if (word == "--line" || word.starts_with("--line=")) {
      const bool joined = word != "--line";
      if (!joined && i + 1 == argv.size()) {
        line.error = "--line needs COMn=SPEC";
        continue;
      }
      const std::string value = joined ? word.substr(7) : argv[++i];
      if (!AddLine(value, line)) line.error = "--line " + value + ": not COM1..COM4=SPEC";
    } else {
      line.error = "unknown option " + word;
    }
  }
  return line;
}

std::string CommandLineHelp(const std::string& program) {
  return "usage: " + program + " CONFIGFILE [--check] [--line COMn=SPEC]...\n"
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
         "  --check            read the set-up as a visit would, touch nothing, and report\n"
         "  --help             this text\n";
}

std::optional<std::string> OverriddenEnvironment::Get(const std::string& name) const {
  const auto it = settings_.find(name);
  if (it != settings_.end()) return it->second;
  return base_.Get(name);
}

}  // namespace fizz
