#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "common/file_share_check.h"
#include "common/today.h"
#include "door/door.h"
#include "door/error_log.h"
#include "door/program_end.h"
#include "platform/os/files.h"
#include "scores/high_scores.h"
#include "scores/score_files.h"

namespace fizz {

namespace {

constexpr std::string_view kCrLf = "\r\n";

[[noreturn]] void RaiseIoError(int number,
                               std::source_location where = std::source_location::current()) {
  RaiseRunTimeError(static_cast<std::int16_t>(number), where);
}

constexpr std::string_view kBlanks = " \t";

// Blanks and control characters around a text.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// One money line, dollars to the nearest cent, blanks around the number
// allowed; 0 past the end of a file cut short. Nothing for a line that is no
// number ("abc", "", "1,50") or an amount no money can be ("1E999").
std::optional<Cents> ReadMoney(files::TextReader& file) {
  if (file.AtEnd()) return Cents{0};
  const std::string line = file.ReadLine();
  if (file.Error() != 0) RaiseIoError(file.Error());
  const std::optional<double> dollars = files::ParseReal(Trimmed(line));
  if (!dollars) return std::nullopt;
  return CentsFromDollars(*dollars);
}

// The copies kept aside, first to last; none is replaced while a name is
// free, and with all of them taken the oldest gives way.
constexpr std::array<std::string_view, 10> kKeptAsideFiles = {
    "!FIZZ10.BAD", "!FIZZ10.BA1", "!FIZZ10.BA2", "!FIZZ10.BA3", "!FIZZ10.BA4",
    "!FIZZ10.BA5", "!FIZZ10.BA6", "!FIZZ10.BA7", "!FIZZ10.BA8", "!FIZZ10.BA9"};

// A month text's number, 1 to 12, with blanks around it allowed, so "03",
// " 3" and "3 " are all March; nothing for any other text.
std::optional<int> MonthNumber(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return std::nullopt;
  text = text.substr(start, text.find_last_not_of(kBlanks) + 1 - start);
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || number < 1 || number > 12) {
    return std::nullopt;
  }
  return number;
}

bool Empty(const HighScoreTable& table) {
  for (int i = 1; i <= kTableEntries; ++i) {
    const HighScoreEntry& entry = table.entries[i];
    if (entry.money != 0 || !entry.name.empty() || !entry.date.empty()) return false;
  }
  return true;
}

}  // namespace

std::string ScientificMoney(Cents money) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.10E", std::fabs(Dollars(money)));
  return (money < 0 ? "-" : " ") + std::string(digits);
}

std::string HighScoreFileText(const HighScoreTable& table) {
  std::string text;
  const auto line = [&text](std::string_view content) {
    text += content;
    text += kCrLf;
  };
  for (int i = 1; i <= kTableEntries; ++i) line(ScientificMoney(table.entries[i].money));
  for (int i = 1; i <= kTableEntries; ++i) line(table.entries[i].name);
  for (int i = 1; i <= kTableEntries; ++i) line(table.entries[i].date);
  line(table.tableMonth);
  return text;
}

void ReplaceUnderShareCheck(GameOutput& out, std::string_view file, std::string_view message_name,
                            std::string_view content) {
  OpenUnderShareCheck(out, message_name, exit_reason::kNotAvailable, [&] {
    const int result = files::ReplaceSharedFile(file, content);
    // Codes below 100 say the file could not be created, which another node
    // may cause for a moment; 100 and up are a read or write that failed.
    if (result >= files::kDiskReadError) RaiseIoError(result);
    return result;
  });
}

HighScoreTable LoadHighScores(GameOutput& out) {
  files::TextReader file;
  OpenUnderShareCheck(out, kHighScoreFile, exit_reason::kNotAvailable,
                      [&] { return file.OpenOrdinary(kHighScoreFile, files::LineEnds::Any); });
  HighScoreTable read;
  for (int i = 1; i <= kTableEntries; ++i) {
    const std::optional<Cents> money = ReadMoney(file);
    if (!money) read.unreadableLines.push_back(i);
    read.entries[i].money = money.value_or(0);
  }
  // A name or date an older version wrote with a control character in it
  // would reach every screen and bulletin that shows the table.
  for (int i = 1; i <= kTableEntries; ++i) read.entries[i].name = PrintableText(file.ReadLine());
  for (int i = 1; i <= kTableEntries; ++i) read.entries[i].date = PrintableText(file.ReadLine());
  read.tableMonth = file.ReadLine();
  if (file.Error() != 0) RaiseIoError(file.Error());
  file.Close();
  for (const int line : read.unreadableLines) read.entries[line] = HighScoreEntry{};
  return read;
}

void SaveHighScores(GameOutput& out, const HighScoreTable& table) {
  ReplaceUnderShareCheck(out, kHighScoreFile, kHighScoreFile, HighScoreFileText(table));
}

// Another month's scores give way to this month's. A table whose month cannot
// be read keeps what it holds and is saved whole as this month's: a new,
// empty file, or one already kept aside.
bool CheckTableMonth(GameOutput& out, HighScoreTable& table, const Today& today) {
  const std::optional<int> month = MonthNumber(table.tableMonth);
  const bool stale = SavedAtStart(table, today);
  if (stale && month) {
    for (int i = 1; i <= kTableEntries; ++i) table.entries[i] = HighScoreEntry{};
  }
  table.tableMonth = today.month;
  if (stale) SaveHighScores(out, table);
  return stale;
}

bool SavedAtStart(const HighScoreTable& table, const Today& today) {
  const std::optional<int> month = TableMonthNumber(table);
  return !month || month != MonthNumber(today.month);
}

bool MonthKnown(const HighScoreTable& table) { return TableMonthNumber(table).has_value(); }

std::optional<int> TableMonthNumber(const HighScoreTable& table) { return MonthNumber(table.tableMonth); }

bool ReadWhole(const HighScoreTable& table) {
  return table.unreadableLines.empty() && (MonthKnown(table) || Empty(table));
}

std::string_view KeptAsideName() {
  std::string_view oldest = kKeptAsideFiles.front();
  std::int64_t oldest_ns = INT64_MAX;
  for (const std::string_view name : kKeptAsideFiles) {
    const std::optional<std::int64_t> written = files::ModifiedNs(name);
    if (!written) return name;
    if (*written < oldest_ns) {
      oldest = name;
      oldest_ns = *written;
    }
  }
  return oldest;
}

namespace {

std::string WhyNotWhole(const HighScoreTable& table) {
  if (table.unreadableLines.empty()) return "";
  std::string lines;
  for (const int line : table.unreadableLines) lines += (lines.empty() ? "" : ", ") + std::to_string(line);
  return table.unreadableLines.size() == 1 ? " (line " + lines + " is not a number)"
                                           : " (lines " + lines + " are not numbers)";
}

}  // namespace

void KeepTableAside(Door& door, const HighScoreTable& table) {
  const std::string_view kept = KeptAsideName();
  std::string content;
  int error = files::ReadOrdinaryFile(kHighScoreFile, content.max_size(), content);
  // Shared as the table is: another node's user may have to replace the
  // oldest copy.
  if (error == 0) error = files::ReplaceSharedFile(kept, content);
  if (error != 0) RaiseIoError(error);
  LogNotice(door, "High-score table kept aside",
            std::string(kHighScoreFile) + " could not be read whole" + WhyNotWhole(table) + "; it is kept as " +
                std::string(kept));
}

}  // namespace fizz
