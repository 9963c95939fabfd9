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
#include "door/program_end.h"
#include "platform/files.h"
#include "scores/high_scores.h"
#include "scores/score_files.h"

namespace fizz {

namespace {

constexpr std::string_view kHighScoreFile = "!FIZZ10.DAT";
constexpr std::string_view kCrLf = "\r\n";

[[noreturn]] void RaiseIoError(int number,
                               std::source_location where = std::source_location::current()) {
  RaiseRunTimeError(static_cast<std::int16_t>(number), where);
}

double ReadMoney(files::TextReader& file) {
  const std::optional<double> money = file.ReadReal();
  if (!money) RaiseIoError(file.Error() != 0 ? file.Error() : files::kBadNumericFormat);
  file.SkipLine();
  return *money;
}

// A month text's number: blanks may lead, nothing may follow, and anything
// that is not a whole number counts as 0, so "03" and " 3" are both March.
int MonthNumber(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  std::int16_t number = 0;
  const auto [end, error] = std::from_chars(first, last, number);
  if (error != std::errc() || end != last) return 0;
  return number;
}

}  // namespace

std::string ScientificMoney(double money) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.10E", std::fabs(money));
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
  OpenUnderShareCheck(out, message_name, [&] {
    const int result = files::ReplaceFile(file, content);
    // Codes below 100 say the file could not be created, which another node
    // may cause for a moment; 100 and up are a read or write that failed.
    if (result >= files::kDiskReadError) RaiseIoError(result);
    return result;
  });
}

HighScoreTable LoadHighScores(GameOutput& out) {
  files::TextReader file;
  OpenUnderShareCheck(out, kHighScoreFile,
                      [&] { return file.Open(kHighScoreFile, files::LineEnds::Any); });
  HighScoreTable read;
  for (int i = 1; i <= kTableEntries; ++i) read.entries[i].money = ReadMoney(file);
  for (int i = 1; i <= kTableEntries; ++i) read.entries[i].name = file.ReadLine();
  for (int i = 1; i <= kTableEntries; ++i) read.entries[i].date = file.ReadLine();
  read.tableMonth = file.ReadLine();
  if (file.Error() != 0) RaiseIoError(file.Error());
  file.Close();
  return read;
}

void SaveHighScores(GameOutput& out, const HighScoreTable& table) {
  ReplaceUnderShareCheck(out, kHighScoreFile, kHighScoreFile, HighScoreFileText(table));
}

void CheckTableMonth(GameOutput& out, HighScoreTable& table, const Today& today) {
  if (MonthNumber(table.tableMonth) != MonthNumber(today.month)) {
    for (int i = 1; i <= kTableEntries; ++i) table.entries[i] = HighScoreEntry{};
    table.tableMonth = today.month;
    SaveHighScores(out, table);
  }
  table.tableMonth = today.month;
}

}  // namespace fizz
