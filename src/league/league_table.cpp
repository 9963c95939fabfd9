/*
 * Ranks this month's seasons of this board and the other members into one short list, then renders
 * that list either on the door's screen or as bulletin text. RankLeague builds the list;
 * ShowLeagueTable and LeagueBulletinText only read it, and they expect it sorted, because a row's
 * number is simply its position. Both print the number of a row nobody holds, so the layout stays
 * the same however few entries there are.
 */
#include "league/league_table.h"

#include <algorithm>

#include "common/game_output.h"
#include "door/door.h"
#include "door/pc_colours.h"
#include "scores/high_scores.h"

namespace fizz::league {

namespace {

constexpr char kHorizontalBar = '\xC4';
constexpr int kRuleLength = 75;
constexpr int kFirstEntryRow = 7;
constexpr int kScreenWidth = 80;

// Columns of the screen: the number, the name, the board, the money, the date.
constexpr int kNumberColumn = 7;
constexpr int kNameColumn = 12;
constexpr int kBoardColumn = 32;
constexpr int kMoneyColumn = 55;
constexpr int kDateColumn = 68;

std::string Title(const LeagueConfig& config) { return "- League Highscores: " + config.name + " -"; }

// The min matters: resize to a greater width would fill the text up with NUL characters.
std::string Fitted(std::string text, std::size_t width) {
  text.resize(std::min(text.size(), width));
  return text;
}

// Only fills up: a text at or over the width comes back whole.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string Spaces(std::size_t count) { return std::string(count, ' '); }

}  // namespace

std::vector<LeagueEntry> RankLeague(const LeagueConfig& config, const LeagueFile& file, const HighScoreTable& own,
                                    LeagueMonth today) {
  std::vector<LeagueEntry> all;
  // This board's table may not have turned over yet (a merge run by cron
  // before the month's first visit): last month's seasons stay out.
  if (TableMonth(own, today) == today) {
    for (const HighScoreEntry& entry : StandingEntries(own)) {
      all.push_back({entry.name, entry.money, entry.date, config.boardName});
    }
  }
  for (const auto& [address, standing] : file.boards) {
    // A standing can sit in the file for a board the configuration does not list, so membership is
    // asked here as well as the month.
    if (standing.month != today || MemberAt(config, address) == nullptr) continue;
    for (const HighScoreEntry& entry : standing.entries) {
      all.push_back({entry.name, entry.money, entry.date, standing.boardName});
    }
  }
  // The comparison is strict, so equal amounts count as equivalent and the stable sort leaves them
  // in the order they were added above.
  std::stable_sort(all.begin(), all.end(), [](const LeagueEntry& a, const LeagueEntry& b) { return a.money > b.money; });
  // Cut only after sorting, and only when too long: resizing a shorter list would add blank
  // entries that count as held rows.
  if (all.size() > static_cast<std::size_t>(kTableEntries)) all.resize(kTableEntries);
  return all;
}

void ShowLeagueTable(Door& door, GameOutput& out, const LeagueConfig& config, const std::vector<LeagueEntry>& table) {
  const std::string rule(kRuleLength, kHorizontalBar);
  // The cut also protects the centring below: the subtraction there is unsigned and would wrap for
  // a title longer than the screen.
  const std::string title = Fitted(Title(config), kScreenWidth - 2);

  out.backColor = kBlack;
  out.textColor = kLightRed;
  door.DoorClrScr();
  // A title of 40 characters starts at column (80 - 40) / 2 + 1 = 21; the longest, 78, starts at
  // column 2.
  door.DoorGotoXY(2, static_cast<int>((kScreenWidth - title.size()) / 2) + 1);
  out.GameWriteLn(title);
  out.textColor = kLightCyan;
  WriteAt(door, out, 4, kNameColumn, "User Name");
  WriteAt(door, out, 4, kBoardColumn, "Board");
  WriteAt(door, out, 4, kMoneyColumn, "Amount");
  WriteAt(door, out, 4, kDateColumn, "Date");
  out.textColor = kLightGreen;
  door.DoorGotoXY(5, 3);
  out.GameWriteLn(rule);

  out.textColor = kWhite;
  for (int i = 1; i <= kTableEntries; ++i) {
    const int row = kFirstEntryRow + i - 1;
    WriteAt(door, out, row, kNumberColumn, std::to_string(i) + ".");
    if (static_cast<std::size_t>(i) > table.size()) continue;
    const LeagueEntry& entry = table[static_cast<std::size_t>(i) - 1];
    // Each text is cut one short of the next column, so a blank always parts them: 32 - 12 - 1 =
    // 19 characters for the name, 22 for the board and 12 for the money.
    WriteAt(door, out, row, kNameColumn, Fitted(entry.name, kBoardColumn - kNameColumn - 1));
    WriteAt(door, out, row, kBoardColumn, Fitted(entry.board, kMoneyColumn - kBoardColumn - 1));
    WriteAt(door, out, row, kMoneyColumn, Fitted("$" + MoneyText(entry.money), kDateColumn - kMoneyColumn - 1));
    WriteAt(door, out, row, kDateColumn, entry.date);
  }
  CloseTableScreen(door, out);
}

std::string LeagueBulletinText(const LeagueConfig& config, const std::vector<LeagueEntry>& table, BulletinStyle style) {
  std::string text;
  // The Plain and Ansi pages differ only in the colour sequences; the content and the line count
  // are the same.
  const auto line = [&](std::string_view colour, std::string_view content) {
    if (style == BulletinStyle::Ansi) text += colour;
    text += content;
    text += "\r\n";
  };
  const std::string rule = " " + std::string(kRuleLength, kHorizontalBar);
  const std::string white = "\x1b[1;37;40m";

  line("", " ");
  line("\x1b[1;31;40m", Spaces(10) + Title(config));
  line("", " ");
  line("\x1b[1;36;40m", Spaces(10) + Padded("User Name", 23) + Padded("Board", 23) + Padded("Amount", 13) + "Date");
  line("\x1b[1;32;40m", rule);
  line("", " ");
  for (int i = 1; i <= kTableEntries; ++i) {
    const bool held = static_cast<std::size_t>(i) <= table.size();
    // A row nobody holds uses a blank entry, so it goes through the same padding; its money is
    // left empty instead of showing a zero amount.
    const LeagueEntry entry = held ? table[static_cast<std::size_t>(i) - 1] : LeagueEntry{};
    // Six spaces before one digit and five before two put the full stops of 9 and 10 under each
    // other.
    const std::string number = Padded(Spaces(i < 10 ? 6 : 5) + std::to_string(i) + ".", 10);
    const std::string money = held ? "$" + MoneyText(entry.money) : "";
    // A colour lasts until the next one, so only the first row sets white. The widths 10, 22 + 1,
    // 22 + 1 and 12 + 1 match the heading's 10, 23, 23 and 13.
    line(i == 1 ? white : "", number + Padded(entry.name, 22) + " " + Padded(entry.board, 22) + " " +
                                  Padded(money, 12) + " " + entry.date);
  }
  line("", " ");
  line("\x1b[1;32;40m", rule);
  return text;
}

}  // namespace fizz::league
