#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/environment.h"

namespace fizz {

// The door's command line: the configuration file first, as BBSes give it,
// then options. Every option is read here, so the program has one parser. A
// BBS that knows the caller's line only per visit passes it as
// `--line COMn=SPEC`, which wins over the FOSSIL_COMn setting, and the
// caller's character set as `--charset COMn=SET` over FOSSIL_COMn_CHARSET;
// `--node N` and `--drop-file PATH` stand in for the configuration's lines,
// so one configuration serves every node.
struct CommandLine {
  std::vector<std::string> arguments;           // the program's name and what is not an option
  std::map<std::string, std::string> settings;  // FOSSIL_COMn from --line, FOSSIL_COMn_CHARSET from --charset
  std::optional<std::string> node;              // --node N: the configuration's line 1 (also with --watch)
  std::optional<std::string> dropFile;          // --drop-file PATH: its lines 2 and 3
  bool check = false;                           // --check: read the set-up, touch nothing, report
  std::optional<std::string> watch;             // --watch CONFIG: watch that node's visit
  std::optional<std::string> who;               // --who DIR: list the visits running there
  bool help = false;
  std::optional<std::string> league;     // --league CONFIG: receive the league's packets and end
  std::optional<std::string> leagueKey;  // --league-key FILE: make a key pair and end
  std::optional<std::string> error;  // what was wrong with an option
};

CommandLine ParseCommandLine(const std::vector<std::string>& argv);

// What `fizzwell --help` prints.
std::string CommandLineHelp(const std::string& program);

// Settings from the command line over the process's own.
class OverriddenEnvironment final : public Environment {
 public:
  OverriddenEnvironment(const Environment& base, std::map<std::string, std::string> settings)
      : base_(base), settings_(std::move(settings)) {}
  std::optional<std::string> Get(const std::string& name) const override;

 private:
  const Environment& base_;
  std::map<std::string, std::string> settings_;
};

}  // namespace fizz
