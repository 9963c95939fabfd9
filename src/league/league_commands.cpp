// The sysop's league commands: `fizzwell --league-key FILE` and
// `fizzwell --league CONFIG`.
#include <string>

#include "door/program_end.h"
#include "league/league.h"
#include "league/league_commands.h"
#include "platform/os/files.h"

namespace fizz::league {

CommandReport MakeLeagueKey(std::string_view key_file) {
  const signing::Seed seed = signing::NewSeed();
  // The test for an existing file is left to the creating call, so there is no gap between a
  // look-up and the write.
  const int error = files::CreateNewFile(key_file, KeyFileText(seed), 0600);
  if (error == files::kFileExists) {
    return {std::string(key_file) + " is there already: a key is never overwritten.\n", 1};
  }
  if (error != 0) return {std::string(key_file) + " cannot be created (error " + std::to_string(error) + ").\n", 1};
  // LEAGUE.CFG only fills in the printed line. When it is absent or faulty the key is still made,
  // and the placeholder address must be replaced before a LEAGUE.CFG with that line can be read.
  const LeagueSetUp setup = ReadLeagueSetUp();
  const std::string address = setup.config ? AddressText(setup.config->board) : "ZONE:NET/NODE";
  const std::string name = setup.config ? setup.config->boardName : "BOARD NAME";
  return {"The secret key is in " + files::FullPath(key_file) +
              " (mode 600); keep it there. The line for the other boards' LEAGUE.CFG:\n" +
              MemberLine(address, signing::PublicKeyOf(seed), name) + "\n",
          0};
}

CommandReport MergeLeague(GameOutput& out, std::string_view config_path, const ClockReading& now) {
  const std::size_t slash = config_path.find_last_of("/\\");
  // The league file, its lock and the log have relative names, so the step must run in the game
  // directory. For "/doors/fizz/LEAGUE.CFG" the last slash is at 11: the directory is
  // "/doors/fizz/", and "LEAGUE.CFG" is then read from there.
  if (slash != std::string_view::npos && !files::ChangeDirectory(config_path.substr(0, slash + 1))) {
    return {"The game directory of " + std::string(config_path) + " cannot be entered.\n", 1};
  }
  const LeagueSetUp setup = ReadLeagueSetUp(slash == std::string_view::npos ? config_path : config_path.substr(slash + 1));
  if (!setup.config) {
    return {(setup.present ? setup.problem : std::string(config_path) + " is not there") + ".\n", 1};
  }
  try {
    const Received received = ReceivePackets(out, *setup.config, now);
    std::string text;
    for (const std::string& note : received.notes) text += note + "\n";
    text += "Taken: " + std::to_string(received.taken) + ", set aside: " + std::to_string(received.setAside) + "\n";
    // Packets set aside and other notes show in the text but leave the exit code at 0.
    return {text, 0};
  } catch (const ExitRequest& request) {
    // A reason of 0 becomes 1, so this failure does not end as a success; otherwise the low eight
    // bits are kept, so 258 gives 2.
    return {"The high-score table !FIZZ10.DAT cannot be opened.\n", request.reason == 0 ? 1 : request.reason & 0xFF};
  } catch (const RunTimeError& error) {
    return {"Run-time error " + std::to_string(error.number) + " reading the high-score table.\n", error.number & 0xFF};
  }
}

}  // namespace fizz::league
