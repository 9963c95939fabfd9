/*
 * Works out the names a mailer's outbound uses for a board, and the names of the league's own
 * packets. SpoolName combines a hash of the sending board's address with a sequence number such as
 * NextSequence gives, and IsSpoolName recognises the result. FloWithAttachment builds the new text
 * of an attach list, whose file name comes from BsoFor. The functions only build and test text and
 * numbers; reading and writing files is left to the caller.
 */
#include "league/bso.h"

#include <algorithm>
#include <cstdio>

#include "league/text_fields.h"
#include "platform/os/ascii.h"

namespace fizz::league {

namespace {

std::string Hex(int number, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*x", digits, static_cast<unsigned>(number));
  return text;
}

constexpr std::string_view kBase36 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kSpoolExtension = ".FZL";
constexpr int kNameDigits = 8;
constexpr std::size_t kLongestCopyNumber = 5;
// With the 11 board bits this makes 41, the most that eight base-36 digits can hold: 36^8 is about
// 2.82 trillion, 2^41 about 2.20 and 2^42 about 4.40.
constexpr int kSequenceBits = 30;
constexpr std::uint32_t kBoardBits = 11;

std::uint32_t AddressHash(const FtnAddress& board) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : AddressText(board)) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  // Keeps 0 to 2047, so two boards can share a value.
  return hash & ((1u << kBoardBits) - 1);
}

// Days from 1970-01-01 to the date, by the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int year, int month, int day) {
  // Years are counted from March, which puts a leap day last; January is month 10 of the year
  // before, with March as 0. For 1970-01-01 the final sum is 584388 + 135080 - 719468 = 0.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

// Strips the mark a BSO attach line may start with: ^ and - delete the file
// once sent, # truncates it, ~ says it was sent already.
std::string_view AttachedPath(std::string_view line) {
  if (!line.empty() && std::string_view("^-#~").find(line.front()) != std::string_view::npos) line.remove_prefix(1);
  return line;
}

}  // namespace

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (!path.empty() && path.back() != '/') path += '/';
  return path + std::string(name);
}

BsoNames BsoFor(std::string_view outbound, int own_zone, const FtnAddress& to) {
  // The zone suffix joins the directory's own name, so trailing slashes go first, though a lone /
  // stays. With own zone 1, /out/ and 2:300/20.1 give /out.002/012c0014.pnt/00000001.flo.
  std::string dir(outbound);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (to.zone != own_zone) dir += "." + Hex(to.zone, 3);
  std::string base = Hex(to.net, 4) + Hex(to.node, 4);
  if (to.point != 0) {
    dir = JoinPath(dir, base + ".pnt");
    base = Hex(to.point, 8);
  }
  return {dir, JoinPath(dir, base + ".flo"), JoinPath(dir, base + ".bsy")};
}

std::string FloWithAttachment(std::string_view flo, std::string_view spool_folder, std::string_view file) {
  const std::string folder = JoinPath(spool_folder, "");
  std::string kept;
  for (const std::string_view line : SplitLines(flo).lines) {
    if (line.empty() || AttachedPath(line).starts_with(folder)) continue;
    kept += std::string(line) + "\n";
  }
  return kept + "^" + std::string(file) + "\n";
}

std::string SpoolName(const FtnAddress& board, std::int64_t sequence) {
  std::uint64_t value = (static_cast<std::uint64_t>(AddressHash(board)) << kSequenceBits) |
                        (static_cast<std::uint64_t>(sequence) & ((1ull << kSequenceBits) - 1));
  std::string name(kNameDigits, '0');
  // Fills from the right, so a value of 37 would give 00000011, with 0 in the unused places.
  for (int i = kNameDigits - 1; i >= 0; --i) {
    name[static_cast<std::size_t>(i)] = kBase36[value % kBase36.size()];
    value /= kBase36.size();
  }
  return name + std::string(kSpoolExtension);
}

bool IsSpoolName(std::string_view name) {
  constexpr std::size_t kLength = kNameDigits + kSpoolExtension.size();
  // Also keeps the substr calls below from starting past the end, which would throw.
  if (name.size() < kLength) return false;
  // A mailer keeps a second file of a name it holds already as NAME.1,
  // NAME.2, ... (binkd's "rename-style postfix", its default).
  const std::string_view copy = name.substr(kLength);
  // Accepts .1 and up to five digits, such as .12345, but not a lone dot.
  if (!copy.empty() && (copy.size() < 2 || copy.size() > kLongestCopyNumber + 1 || copy[0] != '.' ||
                        copy.find_first_not_of("0123456789", 1) != std::string_view::npos)) {
    return false;
  }
  if (AsciiUpper(name.substr(kNameDigits, kSpoolExtension.size())) != kSpoolExtension) return false;
  return std::all_of(name.begin(), name.begin() + kNameDigits,
                     [](char c) { return kBase36.find(AsciiUpper(c)) != std::string_view::npos; });
}

std::string MemberSpoolFolder(const FtnAddress& member) {
  // The point is written even when it is 0, unlike in AddressText: 1:234/5 gives
  // league/spool/1.234.5.0.
  return JoinPath(kSpoolFolder, std::to_string(member.zone) + "." + std::to_string(member.net) + "." +
                                    std::to_string(member.node) + "." + std::to_string(member.point));
}

std::int64_t NextSequence(std::int64_t last_sent, const ClockReading& now) {
  const std::int64_t seconds = (DaysFromCivil(now.year, now.month, now.day) - DaysFromCivil(2026, 1, 1)) * 86400 +
                               now.hour * 3600 + now.minute * 60 + now.second;
  // If the clock gives 940 after 1000 was sent, the result is 1001; the same rule separates two
  // packets made within one second.
  return std::max(last_sent + 1, seconds);
}

}  // namespace fizz::league
