#include <charconv>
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

// Dollars to the nearest cent; an amount no money can be is as bad as text
// that is no number.
Cents ReadMoney(files::TextReader& file) {
  const std::optional<double> dollars = file.ReadReal();
  if (!dollars) RaiseIoError(file.Error() != 0 ? file.Error() : files::kBadNumericFormat);
  const std::optional<Cents> money = CentsFromDollars(*dollars);
  if (!money) RaiseIoError(files::kBadNumericFormat);
  file.SkipLine();
  return *money;
}

constexpr std::string_view kBlanks = " \t";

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
    const int result = files::ReplaceFile(file, content);
    // Codes below 100 say the file could not be created, which another node
    // may cause for a moment; 100 and up are a read or write that failed.
    if (result >= files::kDiskReadError) RaiseIoError(result);
    return result;
  });
}

HighScoreTable LoadHighScores(GameOutput& out) {
  files::TextReader file;
  OpenUnderShareCheck(out, kHighScoreFile, exit_reason::kNotAvailable,
                      [&] { return file.Open(kHighScoreFile, files::LineEnds::Any); });
  HighScoreTable read;
  for (int i = 1; i <= kTableEntries; ++i) read.entries[i].money = ReadMoney(file);
  // A name or date an older version wrote with a control character in it
  // would reach every screen and bulletin that shows the table.
  for (int i = 1; i <= kTableEntries; ++i) read.entries[i].name = PrintableText(file.ReadLine());
  for (int i = 1; i <= kTableEntries; ++i) read.entries[i].date = PrintableText(file.ReadLine());
  read.tableMonth = file.ReadLine();
  if (file.Error() != 0) RaiseIoError(file.Error());
  file.Close();
  return read;
}

void SaveHighScores(GameOutput& out, const HighScoreTable& table) {
  ReplaceUnderShareCheck(out, kHighScoreFile, kHighScoreFile, HighScoreFileText(table));
}

// Another month's scores give way to this month's. A table whose month cannot
// be read keeps what it holds and is saved whole as this month's: a new,
// empty file, or one already kept aside.
void CheckTableMonth(GameOutput& out, HighScoreTable& table, const Today& today) {
  const std::optional<int> month = MonthNumber(table.tableMonth);
  const bool stale = SavedAtStart(table, today);
  if (stale && month) {
    for (int i = 1; i <= kTableEntries; ++i) table.entries[i] = HighScoreEntry{};
  }
  table.tableMonth = today.month;
  if (stale) SaveHighScores(out, table);
}

bool SavedAtStart(const HighScoreTable& table, const Today& today) {
  const std::optional<int> month = MonthNumber(table.tableMonth);
  return !month || month != MonthNumber(today.month);
}

bool MonthKnown(const HighScoreTable& table) { return MonthNumber(table.tableMonth).has_value(); }

bool ReadWhole(const HighScoreTable& table) { return MonthKnown(table) || Empty(table); }

void KeepTableAside(Door& door) {
  std::string content;
  int error = files::ReadWholeFile(kHighScoreFile, content);
  if (error == 0) error = files::ReplaceFile(kKeptAsideFile, content);
  if (error != 0) RaiseIoError(error);
  LogNotice(door, "High-score table kept aside",
            std::string(kHighScoreFile) + " could not be read whole; it is kept as " +
                std::string(kKeptAsideFile));
}

}  // namespace fizz
