// The league's steps on the files: sending a standing, receiving packets,
// the league table and bulletins from the league file.
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "league/bso.h"
#include "league/league.h"
#include "league/league_file.h"
#include "league/packet.h"
#include "platform/os/files.h"
#include "scores/high_scores.h"

namespace fizz::league {

namespace {

LeagueMonth MonthOf(const ClockReading& now) { return {now.year, now.month}; }

std::string Stamp(const ClockReading& now) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
  return text;
}

std::string ErrorNote(std::string_view what, int error) {
  return std::string(what) + " (error " + std::to_string(error) + ")";
}

// The league file is never written unlocked: without the lock (an end
// signal stopped the wait, or the lock file cannot be made) the step waits
// for the next save or visit.
bool Locked(const files::ExclusiveLock& lock, std::vector<std::string>& notes) {
  if (!lock.Held()) notes.push_back(std::string(kLeagueLock) + " cannot be locked: the league waits for the next try");
  return lock.Held();
}

std::optional<LeagueFile> ReadLeagueFile(std::vector<std::string>& notes) {
  std::string text;
  const int error = files::ReadWholeFile(kLeagueFile, text);
  if (error != 0 && error != files::kFileNotFound) {
    notes.push_back(ErrorNote(std::string(kLeagueFile) + " cannot be read", error));
    return std::nullopt;
  }
  std::optional<LeagueFile> file = ParseLeagueFile(text);
  if (!file) notes.push_back(std::string(kLeagueFile) + " is not a whole league file; it is left as it is");
  return file;
}

bool SaveLeagueFile(const LeagueFile& file, std::vector<std::string>& notes) {
  const int error = files::ReplaceSharedFile(kLeagueFile, LeagueFileText(file));
  if (error != 0) notes.push_back(ErrorNote(std::string(kLeagueFile) + " cannot be written", error));
  return error == 0;
}

void WriteBulletin(const std::string& path, const std::string& text, std::vector<std::string>& notes) {
  if (path.empty()) return;
  const int error = files::ReplaceSharedFile(path, text);
  if (error != 0) notes.push_back(ErrorNote("the league bulletin " + path + " cannot be written", error));
}

void PublishLeague(GameOutput& out, const LeagueConfig& config, const LeagueFile& file, const ClockReading& now,
                   std::vector<std::string>& notes) {
  const std::vector<LeagueEntry> table = RankLeague(config, file, LoadHighScores(out), MonthOf(now));
  WriteBulletin(config.textBulletin, LeagueBulletinText(config, table, BulletinStyle::Plain), notes);
  WriteBulletin(config.ansiBulletin, LeagueBulletinText(config, table, BulletinStyle::Ansi), notes);
}

// The copies this door left in a member's spool folder but the one named.
void RemoveOlderCopies(const std::string& folder, const std::string& newest) {
  for (const std::string& name : files::FileNames(folder)) {
    if (IsSpoolName(name) && name != newest) files::RemoveFile(JoinPath(folder, name));
  }
}

// Names the copy in the member's attach list while holding its busy flag,
// as every BSO program does; a flag already up is the mailer (or another
// node) at work: the next save attaches a newer copy.
void Attach(const LeagueConfig& config, const FtnAddress& board, const std::string& folder, const std::string& name,
            std::vector<std::string>& notes) {
  const BsoNames bso = BsoFor(config.outbound, config.board.zone, board);
  const std::string to = AddressText(board);
  int error = files::MakeDirectories(bso.dir);
  if (error == 0) error = files::CreateNewFile(bso.bsy, "", 0644);
  if (error == files::kFileExists) {
    notes.push_back(bso.bsy + " is up: the standing goes to " + to + " at the next save");
    return;
  }
  if (error != 0) {
    notes.push_back(ErrorNote("the outbound for " + to + " cannot be used", error));
    return;
  }
  std::string flo;
  error = files::ReadWholeFile(bso.flo, flo);
  if (error == 0 || error == files::kFileNotFound) {
    // The mailer, often another user of a shared group, rewrites the list
    // as it sends; a list it cannot write, it does not send at all.
    error = files::ReplaceSharedFile(
        bso.flo, FloWithAttachment(flo, files::FullPath(folder), files::FullPath(JoinPath(folder, name))));
  }
  if (error == 0) {
    RemoveOlderCopies(folder, name);
  } else {
    notes.push_back(ErrorNote(bso.flo + " cannot be written", error));
  }
  files::RemoveFile(bso.bsy);
}

std::optional<signing::Seed> ReadKey(const LeagueConfig& config, std::vector<std::string>& notes) {
  std::string text;
  const int error = files::ReadWholeFile(config.keyFile, text);
  std::optional<signing::Seed> seed = error == 0 ? ParseKeyFile(text) : std::nullopt;
  if (!seed) notes.push_back("the key " + config.keyFile + " cannot be read: nothing is sent");
  return seed;
}

// Moves a bad packet into the bad folder under a name not taken there, and
// logs why.
void SetAside(const std::string& path, const std::string& name, const std::string& why, const ClockReading& now,
              std::vector<std::string>& notes) {
  files::MakeDirectories(kBadFolder);
  std::string target = JoinPath(kBadFolder, name);
  for (int n = 1; files::SearchExists(target); ++n) target = JoinPath(kBadFolder, name + "." + std::to_string(n));
  const int error = files::MoveFile(path, target);
  const std::string line = name + (error == 0 ? " set aside as " + target : " cannot be set aside") + ": " + why;
  files::AppendToFile(kLeagueLog, Stamp(now) + " " + line + "\n");
  notes.push_back(line);
}

// This board's own standing come back: a file echo carries each packet to
// every board of the echo, the one it came from too.
struct OwnStanding {};

std::optional<std::string> OwnStandingFault(const Packet& packet, const LeagueConfig& config) {
  std::vector<std::string> unread;
  const std::optional<signing::Seed> seed = ReadKey(config, unread);
  if (seed && signing::Verify(signing::PublicKeyOf(*seed), packet.body, packet.signature)) return std::nullopt;
  return "from this board's address, but not signed by its key";
}

// The packet in the file, this board's own, or why it may not be taken.
std::variant<Packet, OwnStanding, std::string> ReadPacket(const std::string& path, const LeagueConfig& config,
                                                          const LeagueFile& file, const ClockReading& now) {
  // One byte more than a packet may have tells a file too large, whatever
  // its size; a link or a FIFO in the packet's place is not followed.
  std::string bytes;
  const int error = files::ReadOrdinaryFile(path, kLargestPacket + 1, bytes);
  if (error != 0) return ErrorNote("cannot be read as an ordinary file", error);
  std::variant<Packet, std::string> parsed = ParsePacket(bytes);
  const Packet* packet = std::get_if<Packet>(&parsed);
  if (packet == nullptr) return std::get<std::string>(parsed);
  const bool own = packet->standing.board == config.board && packet->standing.leagueId == config.id;
  if (std::optional<std::string> fault = own ? OwnStandingFault(*packet, config)
                                             : PacketFault(*packet, config, file, MonthOf(now))) {
    return *fault;
  }
  if (own) return OwnStanding{};
  return *packet;
}

// Each packet waiting in the inbound taken into the file or set aside; the
// paths of those taken, to be removed once the file is saved.
std::vector<std::string> TakeWaiting(const LeagueConfig& config, LeagueFile& file, const ClockReading& now,
                                     Received& received) {
  std::vector<std::string> taken;
  for (const std::string& name : WaitingPackets(config)) {
    const std::string path = JoinPath(config.inbound, name);
    std::variant<Packet, OwnStanding, std::string> packet = ReadPacket(path, config, file, now);
    if (const std::string* why = std::get_if<std::string>(&packet)) {
      SetAside(path, name, *why, now, received.notes);
      ++received.setAside;
    } else if (std::holds_alternative<OwnStanding>(packet)) {
      files::RemoveFile(path);  // this board has its own standing in its table
    } else {
      const Standing& standing = std::get<Packet>(packet).standing;
      file.boards[standing.board] = standing;
      taken.push_back(path);
    }
  }
  return taken;
}

}  // namespace

std::vector<std::string> SendStanding(GameOutput& out, const LeagueConfig& config, const ClockReading& now) {
  std::vector<std::string> notes;
  files::ExclusiveLock lock(kLeagueLock);
  if (!Locked(lock, notes)) return notes;
  std::optional<LeagueFile> file = ReadLeagueFile(notes);
  const std::optional<signing::Seed> seed = file ? ReadKey(config, notes) : std::nullopt;
  if (!seed) return notes;

  // The table as the file has it now, not as this node last saw it, so a
  // later sequence never carries an older table; of the table's month, not
  // the clock's, so a season ranked in a visit begun before midnight at a
  // month's end does not count for the new month.
  const HighScoreTable table = LoadHighScores(out);
  Standing standing{config.id, config.board, config.boardName, TableMonth(table, MonthOf(now)),
                    NextSequence(file->sent, now), StandingEntries(table)};
  const std::string packet = SignedPacket(standing, *seed);
  const std::string name = SpoolName(config.board, standing.sequence);
  for (const FtnAddress& to : SendsTo(config)) {
    const std::string folder = MemberSpoolFolder(to);
    int error = files::MakeDirectories(folder);
    if (error == 0) error = files::ReplaceFile(JoinPath(folder, name), packet);
    if (error != 0) {
      notes.push_back(ErrorNote("the spool folder " + folder + " cannot be written", error));
      continue;
    }
    Attach(config, to, folder, name, notes);
  }
  file->sent = standing.sequence;
  if (SaveLeagueFile(*file, notes)) PublishLeague(out, config, *file, now, notes);
  return notes;
}

Received ReceivePackets(GameOutput& out, const LeagueConfig& config, const ClockReading& now) {
  Received received;
  // Most visits find nothing: they list the inbound without taking the lock,
  // and list it again under the lock when there is something.
  if (WaitingPackets(config).empty()) return received;
  files::ExclusiveLock lock(kLeagueLock);
  if (!Locked(lock, received.notes)) return received;
  std::optional<LeagueFile> file = ReadLeagueFile(received.notes);
  if (!file) return received;

  const std::vector<std::string> taken = TakeWaiting(config, *file, now, received);
  // The league file is written before the packets go, so a crash between
  // leaves a packet the next run finds no newer than what was taken.
  if (taken.empty() || !SaveLeagueFile(*file, received.notes)) return received;
  for (const std::string& path : taken) files::RemoveFile(path);
  received.taken = static_cast<int>(taken.size());
  PublishLeague(out, config, *file, now, received.notes);
  return received;
}

std::vector<LeagueEntry> CurrentLeagueTable(GameOutput& out, const LeagueConfig& config, const ClockReading& now) {
  std::vector<std::string> notes;
  const std::optional<LeagueFile> file = ReadLeagueFile(notes);
  return RankLeague(config, file.value_or(LeagueFile{}), LoadHighScores(out), MonthOf(now));
}

std::vector<std::string> WaitingPackets(const LeagueConfig& config) {
  std::vector<std::string> names = files::FileNames(config.inbound);
  std::erase_if(names, [](const std::string& name) { return !IsSpoolName(name); });
  return names;
}

LeagueSetUp ReadLeagueSetUp(std::string_view path) {
  LeagueSetUp setup;
  // Looked up once: the read opens what the look-up found.
  const files::Found found = files::Find(path);
  if (!found.exists) return setup;
  setup.present = true;
  std::string text;
  const int error = files::ReadWholeFile(found.path, text);
  if (error != 0) {
    setup.problem = ErrorNote(std::string(path) + " cannot be read", error);
    return setup;
  }
  std::variant<LeagueConfig, ConfigError> parsed = ParseLeagueConfig(text);
  if (const ConfigError* wrong = std::get_if<ConfigError>(&parsed)) {
    setup.problem = std::string(path) + ", " + wrong->text;
  } else {
    setup.config = std::get<LeagueConfig>(std::move(parsed));
  }
  return setup;
}

}  // namespace fizz::league
