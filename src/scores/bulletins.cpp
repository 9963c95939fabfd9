#include <string>
#include <string_view>

#include "common/bulletin_settings.h"
#include "common/money.h"
#include "scores/high_scores.h"
#include "scores/score_files.h"

namespace fizz {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kBrightRed = "\x1b[1;31;40m";
constexpr std::string_view kBrightCyan = "\x1b[1;36;40m";
constexpr std::string_view kBrightGreen = "\x1b[1;32;40m";
constexpr std::string_view kBrightWhite = "\x1b[1;37;40m";
constexpr std::string_view kNoColour = "";

constexpr std::size_t kNameWidth = 22;
constexpr std::size_t kMoneyWidth = 6;

std::string Spaces(std::size_t count) { return std::string(count, ' '); }

// Pads with spaces to the width; longer texts stay whole and push the rest of
// the line to the right.
std::string PadRight(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string EntryLine(int number, const HighScoreEntry& entry) {
  // Entry 10's extra digit takes one of the spaces, so the columns stay aligned.
  const std::string after_number = number < 10 ? ".  " : ". ";
  return Spaces(5) + std::to_string(number) + after_number + PadRight(entry.name, kNameWidth) +
         Spaces(8) + "$" + PadRight(MoneyText(entry.money), kMoneyWidth) + Spaces(17) + entry.date +
         " ";
}

}  // namespace

std::string BulletinText(const HighScoreTable& table, BulletinStyle style) {
  std::string text;
  const auto line = [&](std::string_view colour, std::string_view content) {
    if (style == BulletinStyle::Ansi) text += colour;
    text += content;
    text += kCrLf;
  };
  const std::string rule = " " + std::string(75, '\xC4');

  line(kNoColour, " ");
  line(kBrightRed, Spaces(22) + "- Highscores for The Fizzwell Stand -" + Spaces(16));
  line(kNoColour, " ");
  line(kBrightCyan,
       Spaces(10) + "User Name              Amount of Money             Date of Score" + Spaces(5));
  line(kBrightGreen, rule);
  line(kNoColour, " ");
  for (int i = 1; i < kTableEntries; ++i) line(kBrightWhite, EntryLine(i, table.entries[i]));
  // Entry 10 stays in the white that entry 9's line set.
  line(kNoColour, EntryLine(kTableEntries, table.entries[kTableEntries]));
  line(kNoColour, " ");
  line(kBrightGreen, rule);
  return text;
}

// Each bulletin is replaced whole, so a BBS showing it never sees half a page.
// A bulletin that cannot be created ends the visit in ReplaceUnderShareCheck,
// before the ANSI one is tried.
void WriteBulletins(GameOutput& out, const HighScoreTable& table, const BulletinSettings& bulletins) {
  if (bulletins.bbsBullOn) {
    ReplaceUnderShareCheck(out, bulletins.bbsBull, bulletins.bbsBull + "(BBSBULL)",
                           BulletinText(table, BulletinStyle::Plain));
  }
  if (bulletins.ascBullOn) {
    ReplaceUnderShareCheck(out, bulletins.ascBull, bulletins.ascBull + "(ASCBULL)",
                           BulletinText(table, BulletinStyle::Ansi));
  }
}

}  // namespace fizz
