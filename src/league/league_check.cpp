// What `fizzwell --check` says about the league.
#include <optional>
#include <string>
#include <vector>

#include "league/bso.h"
#include "league/league.h"
#include "league/text_fields.h"
#include "platform/os/files.h"

namespace fizz::league {

namespace {

// The full path is given because a relative one in LEAGUE.CFG depends on the current directory.
std::string Usable(const std::string& dir) {
  return files::FullPath(dir) + (files::DirectoryUsable(dir) ? ", usable" : ", NOT usable (missing or not writable)");
}

// An unreadable file and one whose text ParseKeyFile refuses get the same answer, since neither
// gives a seed to sign with. A permission bit for group or others counts as shared: 0640 & 077 is
// 040, while 0600 & 077 is 0.
std::string KeyInWords(const LeagueConfig& config) {
  std::string text;
  const int error = files::ReadWholeFile(config.keyFile, text);
  const std::optional<signing::Seed> seed = error == 0 ? ParseKeyFile(text) : std::nullopt;
  if (!seed) return files::FullPath(config.keyFile) + ", NOT readable as a key: nothing can be sent";
  // Whoever can read the secret key can sign this board's standings.
  const bool shared = (files::PermissionsOf(config.keyFile).value_or(0) & 077) != 0;
  // The public key is worked out from the seed, so it can be compared with the Member line other
  // boards hold; the seed itself is not printed.
  return files::FullPath(config.keyFile) + ", public key " + HexText(signing::PublicKeyOf(*seed)) +
         (shared ? ", READABLE BY OTHERS: chmod 600 it" : "");
}

}  // namespace

std::vector<std::string> CheckLeague(const LeagueConfig& config) {
  std::vector<std::string> lines = {
      "League:     " + config.id + " \"" + config.name + "\", this board " + AddressText(config.board) + " \"" +
          config.boardName + "\"",
      "Key:        " + KeyInWords(config),
      "Outbound:   " + Usable(config.outbound),
      "Inbound:    " + Usable(config.inbound),
      "Members:    " + std::to_string(config.members.size()),
      "Waiting:    " + std::to_string(WaitingPackets(config).size()) + " league packets in the inbound",
  };
  // ParseLeagueConfig sets both bulletin paths or neither, so testing one is enough.
  if (!config.textBulletin.empty()) {
    lines.push_back("Bulletins:  " + files::FullPath(config.textBulletin) + ", " + files::FullPath(config.ansiBulletin));
  }
  return lines;
}

}  // namespace fizz::league
