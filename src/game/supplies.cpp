#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "door/door.h"
#include "door/escape_sequences.h"
#include "game/game.h"
#include "game/season_screen.h"

namespace fizz {

namespace {

constexpr char kBackspace = 8;
constexpr char kDelete = 127;  // what many terminals send for Backspace
constexpr char kEnter = 13;
constexpr std::string_view kBell = "\a";

// Typed numbers and the cup count stay within 16 bits, so nothing typed can
// wrap round into a small (or negative) cost.
constexpr int kLargestCount = 32767;

constexpr std::size_t kEntryFieldWidth = 12;
constexpr std::size_t kReportLineWidth = 68;
constexpr int kCupsPerPackage = 100;

constexpr std::string_view kNotEnoughMoney = "You do not have enough money";
// The refusal covers the longest text left on its row ("You ran out of
// supplies on Wednesday!", which the sugar prompt does not clear).
constexpr std::size_t kRefusalPaddedTo = 48;
constexpr std::string_view kPriceRange = "You must charge between 1 - 99 cents.";
constexpr int kLowestPrice = 1;
constexpr int kHighestPrice = 99;

struct PurchasePrompt {
  std::string_view text;
  std::size_t padded_to;
  int input_column;
  bool clears_report_line;
  int cents_per_unit;  // the cost of one typed unit
  std::size_t money_trailing_spaces;
};

constexpr PurchasePrompt kSugarPrompt{
    "How much sugar do you want ($1.06 / lb.) ?", 53, 45, false, 106, 2};
constexpr PurchasePrompt kMixPrompt{
    "How much Fizzwell Mix do you want ($0.75 / quart) ?", 67, 53, true, 75, 3};
constexpr PurchasePrompt kCupsPrompt{
    "How many packages of 100 cups do you want ($0.98 / package) ?", 69, 63, true, 98, 2};

constexpr std::string_view kPricePromptText = "How much will you charge a glass (1-99) ?";
constexpr std::size_t kPricePromptPaddedTo = 68;
constexpr int kPriceInputColumn = 44;
// A one-digit price covers last week's two digits.
constexpr std::size_t kPriceFieldWidth = 2;

void ClearReportLine(Game& game) { WriteAt(game, kMessagePlace, Spaces(kReportLineWidth)); }

// What the field shows once a backspace has rewritten it: the value without
// leading zeros, or nothing for 0.
std::string FieldText(int value) { return value == 0 ? std::string() : std::to_string(value); }

// Reads a whole number typed at the input column of row 19, up to Enter.
// Digits that would take the value past the largest, or the field past the
// width that backspace blanks, are refused with the bell; leading zeros stay
// on screen, so they count towards the width.
int ReadNumber(Game& game, int input_column, int largest) {
  const ScreenPlace field{kPromptPlace.row, input_column};
  game.door.DoorGotoXY(field.row, field.column);
  int value = 0;
  std::size_t shown = 0;
  // An arrow key or a cursor report is not typed digits.
  EscapeSequences sequences;
  for (;;) {
    const char key = game.door.DoorGetKey();
    if (sequences.Swallows(key)) continue;
    if (key == kEnter) return value;
    if (key == kBackspace || key == kDelete) {
      value /= 10;
      // The whole field is blanked: leading zeros and long numbers take more
      // room than the value that is left.
      WriteAt(game, field, Spaces(kEntryFieldWidth));
      game.door.DoorGotoXY(field.row, field.column);
      const std::string text = FieldText(value);
      if (!text.empty()) game.out.GameWrite(text);
      shown = text.size();
    } else if (key >= '0' && key <= '9' && shown < kEntryFieldWidth &&
               value * 10 + (key - '0') <= largest) {
      value = value * 10 + (key - '0');
      game.out.GameWrite(std::string(1, key));
      ++shown;
    } else {
      game.out.GameWrite(kBell);
    }
  }
}

void WriteMoney(Game& game, std::size_t trailing_spaces) {
  WriteAt(game, kMoneyPlace, MoneyText(game.state.money) + Spaces(trailing_spaces));
}

// Prompts until the money covers what is typed, then pays for it. Each typed
// unit adds units_per_entry to the supply; the glass count on screen includes
// the purchase while its cost is checked.
template <typename Supply>
void Purchase(Game& game, const PurchasePrompt& prompt, Supply& supply, Supply units_per_entry,
              int largest_entry) {
  if (prompt.clears_report_line) ClearReportLine(game);
  for (;;) {
    game.out.textColor = kYellow;
    WriteAt(game, kPromptPlace, PaddedTo(prompt.text, prompt.padded_to));
    const int typed = ReadNumber(game, prompt.input_column, largest_entry);
    const Supply before = supply;
    supply += static_cast<Supply>(typed) * units_per_entry;
    game.UpdateGlassesPossible();
    const Cents cost = Cents{typed} * prompt.cents_per_unit;
    if (cost > game.state.money) {
      game.out.textColor = kLightRed;
      WriteAt(game, kMessagePlace, PaddedTo(kNotEnoughMoney, kRefusalPaddedTo));
      supply = before;
      continue;
    }
    game.state.money -= cost;
    game.out.textColor = kLightGreen;
    WriteMoney(game, prompt.money_trailing_spaces);
    return;
  }
}

}  // namespace

void Game::BuySugar() {
  Purchase(*this, kSugarPrompt, state.sugar, 1.0, kLargestCount);
  WriteAt(*this, kSugarPlace, TwoDecimals(state.sugar));
}

void Game::BuyMix() {
  Purchase(*this, kMixPrompt, state.mix, 1.0, kLargestCount);
  WriteAt(*this, kMixPlace, TwoDecimals(state.mix) + Spaces(1));
}

void Game::BuyCups() {
  const int packages_that_fit = (kLargestCount - state.cups) / kCupsPerPackage;
  Purchase(*this, kCupsPrompt, state.cups, kCupsPerPackage, packages_that_fit);
  WriteAt(*this, kCupsPlace, std::to_string(state.cups) + Spaces(2));
}

void Game::SetPrice() {
  ClearReportLine(*this);
  for (;;) {
    out.textColor = kYellow;
    WriteAt(*this, kPromptPlace, PaddedTo(kPricePromptText, kPricePromptPaddedTo));
    state.price = ReadNumber(*this, kPriceInputColumn, kLargestCount);
    if (state.price >= kLowestPrice && state.price <= kHighestPrice) break;
    out.textColor = kLightRed;
    WriteAt(*this, kMessagePlace, kPriceRange);
  }
  out.textColor = kLightBlue;
  out.backColor = kLightGrey;
  WriteAt(*this, kPricePlace, PaddedTo(std::to_string(state.price), kPriceFieldWidth));
  out.backColor = kBlack;
}

// One glass takes a cup, 0.04 lb of sugar and 0.1 quart of mix; what is left
// rounds to whole glasses, so half a glass's worth still counts as one.
void Game::UpdateGlassesPossible() {
  const double from_cups = state.cups;
  const double from_sugar = state.sugar / 4 * 100;
  const double from_mix = state.mix / 10 * 100;
  state.glassesPossible = static_cast<int>(std::round(std::min({from_cups, from_sugar, from_mix})));
  out.textColor = kLightGreen;
  WriteAt(*this, kGlassesPlace, std::to_string(state.glassesPossible) + Spaces(2));
}

}  // namespace fizz
