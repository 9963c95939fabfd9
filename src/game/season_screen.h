#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "door/pc_colours.h"

namespace fizz {

class Door;
class Game;

// Where the figures sit on the game screen: {row, column}.
struct ScreenPlace {
  int row = 0;
  int column = 0;
};
inline constexpr ScreenPlace kWeekPlace{2, 68};
inline constexpr ScreenPlace kForecastPlace{4, 37};
inline constexpr ScreenPlace kSugarPlace{7, 60};
inline constexpr ScreenPlace kMixPlace{8, 60};
inline constexpr ScreenPlace kCupsPlace{9, 60};
inline constexpr ScreenPlace kGlassesPlace{11, 50};
inline constexpr ScreenPlace kPricePlace{13, 15};
inline constexpr ScreenPlace kReportTopPlace{13, 37};
inline constexpr ScreenPlace kReportBottomPlace{14, 37};
inline constexpr ScreenPlace kMoneyPlace{17, 25};
inline constexpr ScreenPlace kPromptPlace{19, 1};
inline constexpr ScreenPlace kGlassNoPlace{19, 10};
inline constexpr ScreenPlace kMessagePlace{21, 1};
inline constexpr ScreenPlace kNewsPromptPlace{23, 1};

// Writes the text at a place in the game's current colours.
void WriteAt(Game& game, ScreenPlace place, std::string_view text);

// Sugar and mix as the screen shows them: two decimals, at least four
// characters wide. A supply used down to a hair below zero shows as 0.00.
std::string TwoDecimals(double value);

std::string Spaces(std::size_t count);

// The text followed by spaces up to the length, so it covers older text there.
std::string PaddedTo(std::string_view text, std::size_t length);

// The day's and the week's draws start from the time of day.
void ReseedFromTimeOfDay(Door& door);

// The day's weather on rows 13 and 14, written when the stand opens.
void WriteWeatherLines(Game& game);

// The day's name as the screen spells it, for day 1 (Monday) to 7.
std::string_view DayName(int day);

}  // namespace fizz
