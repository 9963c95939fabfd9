#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "league/ftn_address.h"
#include "platform/os/clock.h"

namespace fizz::league {

// The name in the directory, with one '/' between them.
std::string JoinPath(std::string_view dir, std::string_view name);

// Where a Binkley-style outbound keeps what goes to a board: its directory
// (the zone's own outbound for this board's zone, "OUTBOUND.zzz" for the
// others, and "NNNNnnnn.pnt" inside it for a point), its file-attach list
// and its busy flag.
struct BsoNames {
  std::string dir;
  std::string flo;  // full names: dir and file
  std::string bsy;
};
BsoNames BsoFor(std::string_view outbound, int own_zone, const FtnAddress& to);

// The attach list with one more file, sent and then deleted by the mailer
// ("^"), in place of this door's older ones from the same spool folder
// (lines naming a file under spool_folder), so only the newest standing goes.
std::string FloWithAttachment(std::string_view flo, std::string_view spool_folder, std::string_view file);

// A packet's file name: eight base-36 digits and ".FZL", 8.3-safe, an
// extension no FTN program uses. The digits hold 11 bits of the sending
// board's address and the low 30 bits of the sequence, so the names one
// board sends never repeat and two boards' names seldom meet.
std::string SpoolName(const FtnAddress& board, std::int64_t sequence);
// Either letter case, and a mailer's ".N" after a name it held already.
bool IsSpoolName(std::string_view name);

// The folders beside the table: a copy of each packet per member waits in
// its own folder of the spool for the mailer; bad packets are set aside.
constexpr std::string_view kSpoolFolder = "league/spool";
constexpr std::string_view kBadFolder = "league/bad";
constexpr std::string_view kLeagueLog = "league/LEAGUE.LOG";
std::string MemberSpoolFolder(const FtnAddress& member);  // "league/spool/Z.N.N.P"

// A sequence that only grows, even when the league file is lost: the
// seconds since 2026 by the clock, or one more than the last one sent.
std::int64_t NextSequence(std::int64_t last_sent, const ClockReading& now);

}  // namespace fizz::league
