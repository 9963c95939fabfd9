#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/game_output.h"
#include "common/today.h"
#include "dropfile/config.h"
#include "game/game_state.h"
#include "league/league_config.h"
#include "scores/high_score_table.h"

namespace fizz {

// The game's own file, proof that the game is installed in this directory.
constexpr std::string_view kGameDataFile = "!fizz11.dat";
// The screen files, in the order a visit shows them.
constexpr std::string_view kTitleScreen = "!FIZZ11a.ASC";
constexpr std::string_view kMenuScreen = "!fizz11c.asc";
constexpr std::string_view kGameScreen = "!FIZZ11b.ASC";

class Door;

// One caller's visit: start-up, the main menu and the seasons played. The
// game is the top layer: it hands the subsystems below it the parts of
// itself they use (the door, out, table, setup, today), never itself.
class Game {
 public:
  Game(Door& door, std::vector<std::string> arguments, CommandLineSetup given = {});

  // The whole visit (game/game.cpp); always ends by raising an exit (EndProgram).
  [[noreturn]] void Run();

  Door& door;
  GameOutput out;
  GameState state;
  HighScoreTable table;  // the month's table as this node last read it
  DropFileSetup setup;
  Today today;
  std::vector<std::string> arguments;
  CommandLineSetup given;  // --node and --drop-file, over the configuration's lines
  std::optional<league::LeagueConfig> league;  // set when LEAGUE.CFG is there and reads

  // Entry and menu (game/entry.cpp, game/menu.cpp).
  void StampToday();
  void ComposeStatusTexts();
  void CheckAnsi();
  void OpenGameDataFile();
  void RunMenu();

  // The league between boards (game/league_visit.cpp): read at start-up,
  // sending after a save that changed the table (a new month's among them),
  // receiving at the start and before the tables are shown.
  void OpenLeague(bool tableChanged);
  void SendLeagueStanding();
  void ReceiveLeague();
  void ShowLeague();
  void LogLeagueNotes(const std::vector<std::string>& notes);

  // Screens (game/screens.cpp).
  void ShowTitle();
  void ShowMenuScreen();
  void ShowGameScreen();
  void ShowInstructions();

  // The season (game/season.cpp, weather.cpp, supplies.cpp, sales.cpp, news.cpp).
  void PlaySeason();
  void ShowTotals();
  void ReportRanOut();
  void DrawForecast();
  void DrawDayWeather();
  void BuySugar();
  void BuyMix();
  void BuyCups();
  void SetPrice();
  void UpdateGlassesPossible();
  void DrawCustomers();
  void SellDay();
  void MakeGlass();
  void EarnGlass();
  void NewsEvents();
};

}  // namespace fizz
