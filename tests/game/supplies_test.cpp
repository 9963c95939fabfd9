/*
 * Drives the supply prompts and the price prompt of Game with scripted keys, then checks the game
 * state, the text on the fake 80-column screen, the bells and the keys left over. The state,
 * screen and keyboard belong to a SeasonFixture built afresh for each case, so money, stock and
 * keys must be set before the prompt is called. Most cases are rows of a parameter table that one
 * test body runs. Later tests cover what a single purchase can't show: three purchases in a row,
 * the screen while a refusal stands, and the room in an entry field.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/season_fixture.h"

namespace fizz::testing {
namespace {

const std::string kNotEnoughMoney = "You do not have enough money";
const std::string kPriceRange = "You must charge between 1 - 99 cents.";

// One of the three purchases, with a way to read and set what is on hand.
struct Supply {
  // Pointers to members let one test body run all three purchases. Stock passes through as double
  // because sugar and mix can hold fractions; the whole cup counts used here convert both ways
  // without loss.
  void (Game::*buy)();
  double (*on_hand)(const GameState&);
  void (*put)(GameState&, double);
};

const Supply kSugar{&Game::BuySugar, [](const GameState& s) { return s.sugar; },
                    [](GameState& s, double v) { s.sugar = v; }};
const Supply kMix{&Game::BuyMix, [](const GameState& s) { return s.mix; },
                  [](GameState& s, double v) { s.mix = v; }};
const Supply kCups{&Game::BuyCups, [](const GameState& s) { return double(s.cups); },
                   [](GameState& s, double v) { s.cups = int(v); }};

// The keys must include an answer for each prompt expected: a refused order is followed by a
// second entry, and a lone Enter there buys nothing.
struct PurchaseCase {
  const char* name;
  Supply supply;
  std::string keys;
  Cents money_before;
  double on_hand_before;
  double on_hand_after;
  Cents money_after;
  bool refused_once;
  int bells;

  // GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure
  // instead of the bytes of the struct.
  friend void PrintTo(const PurchaseCase& c, std::ostream* os) { *os << c.name; }
};

class PurchaseTest : public ::testing::TestWithParam<PurchaseCase> {};

TEST_P(PurchaseTest, PaysTheTrueCostOrRefusesAndPromptsAgain) {
  const PurchaseCase& c = GetParam();
  SeasonFixture f;
  f.state.money = c.money_before;
  c.supply.put(f.state, c.on_hand_before);
  f.Keys(c.keys);

  (f.game.*c.supply.buy)();

  // Compared exactly, not within a tolerance, because a refused order must leave the very same
  // double behind.
  EXPECT_EQ(c.supply.on_hand(f.state), c.on_hand_after);
  EXPECT_EQ(f.state.money, c.money_after);
  // Read after the purchase has returned. A refusal followed by an accepted order still shows the
  // message, since prompting again doesn't wipe the line.
  EXPECT_EQ(f.At(21, 1, kNotEnoughMoney.size()) == kNotEnoughMoney, c.refused_once);
  EXPECT_EQ(f.fake.view->beeps, c.bells);
  // No key left over shows that the prompt came up as often as planned: in "10\r\r" the second
  // Enter is read only if the refusal asks again.
  EXPECT_EQ(f.fake.keyboard->Pending(), 0u);
}

// Money is in cents, and the expected sums follow from 106 for a pound of sugar, 75 for a unit of
// mix and 98 for a hundred cups. Nine pounds cost 954 and leave 46 of 1000, while ten cost 1060
// and are refused. A digit that would take the number or the cup count past 32767 rings the bell
// and is dropped: "99999" becomes 9999, and with 32700 cups on hand even "1" is dropped, so Enter
// then buys nothing.
INSTANTIATE_TEST_SUITE_P(
    Supplies, PurchaseTest,
    ::testing::Values(
        PurchaseCase{"NinePoundsOfSugarFitTenDollars", kSugar, "9\r", 1000, 0, 9, 46, false, 0},
        PurchaseCase{"TenPoundsAreRefused", kSugar, "10\r\r", 1000, 0, 0, 1000, true, 0},
        PurchaseCase{"RefusalThenSmallerOrder", kMix, "14\r5\r", 1000, 0, 5, 625, true, 0},
        PurchaseCase{"OnePackageIsAHundredCups", kCups, "1\r", 1000, 0, 100, 902, false, 0},
        PurchaseCase{"CupsAddToThoseOnHand", kCups, "2\r", 1000, 7, 207, 804, false, 0},
        PurchaseCase{"CostEqualToMoneyIsAccepted", kMix, "4\r", 300, 0, 4, 0, false, 0},
        PurchaseCase{"EnterAloneSugarWithNoMoney", kSugar, "\r", 0, 0, 0, 0, false, 0},
        PurchaseCase{"EnterAloneMixWithNoMoney", kMix, "\r", 0, 0, 0, 0, false, 0},
        PurchaseCase{"EnterAloneCupsWithNoMoney", kCups, "\r", 0, 0, 0, 0, false, 0},
        PurchaseCase{"OtherKeysRingAndAreIgnored", kSugar, "2x\r", 1000, 0, 2, 788, false, 1},
        // Neither rings nor types its digits: a cursor report would be 1240.
        PurchaseCase{"ArrowKeysAndCursorReportsAreNoKeys", kSugar, "\x1b[A2\x1b[12;40R\x1bOB\r", 1000, 0, 2, 788,
                     false, 0},
        // 0.1 + 0.2 does not survive adding and taking back 30 in floating point.
        PurchaseCase{"RefusalRestoresTheSupplyExactly", kSugar, "30\r\r", 1000, 0.1 + 0.2, 0.1 + 0.2,
                     1000, true, 0},
        // 618 x 106 passes 16 bits; wrapped, it would cost -$0.28.
        PurchaseCase{"HugeSugarOrderIsRefused", kSugar, "618\r\r", 1000, 0, 0, 1000, true, 0},
        PurchaseCase{"HugeSugarOrderCostsItsFullPrice", kSugar, "618\r", 100000, 0, 618, 34492, false,
                     0},
        PurchaseCase{"TypedNumberStopsAt32767", kSugar, "99999\r", 100000000, 0, 9999, 98940106,
                     false, 1},
        // 656 packages would pass 32767 cups, so the third digit is refused.
        PurchaseCase{"CupCountStaysWithin16Bits", kCups, "656\r", 100000, 0, 6500, 93630, false,
                     1},
        PurchaseCase{"CupsOnHandNarrowWhatFits", kCups, "1\r", 1000, 32700, 32700, 1000, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Sugar, mix and cups bought in turn from $10.00, each accepted at once.
TEST(SuppliesTest, ThreePurchasesInTurnArePaidAndShown) {
  // The first row spends 212 + 375 + 98 = 685 of 1000 cents and leaves 315; the second spends 106
  // + 600 + 294, exactly 1000. The row_ strings carry trailing blanks so that leftover characters
  // next to a shorter number would fail the comparison.
  const struct {
    const char* name;
    std::string keys;
    int glasses;
    Cents money;
    std::string row_7, row_8, row_9, row_11, row_17;
  } cases[] = {
      {"the recipe example", "2\r5\r1\r", 50, 315, "2.00", "5.00 ", "100  ", "50  ", "3.15  "},
      // $1.06, $6.00 and $2.94 are not sums of powers of two: counted in
      // binary dollars, 10 - 1.06 - 6.00 falls short of the cups' 2.94.
      {"all the money", "1\r8\r3\r", 25, 0, "1.00", "8.00 ", "300  ", "25  ", "0.00  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SeasonFixture f;
    f.Keys(c.keys);

    // Each purchase is paid from what the one before left, so the keys of a case must follow this
    // order.
    f.game.BuySugar();
    f.game.BuyMix();
    f.game.BuyCups();

    EXPECT_EQ(f.fake.keyboard->Pending(), 0u);
    // Mix and cups clear this line as they start, so the check speaks for the cups order; the
    // final money vouches for the two before it.
    EXPECT_NE(f.At(21, 1, kNotEnoughMoney.size()), kNotEnoughMoney);
    EXPECT_EQ(f.state.glassesPossible, c.glasses);
    EXPECT_EQ(f.state.money, c.money);
    EXPECT_EQ(f.At(7, 60, 4), c.row_7);
    EXPECT_EQ(f.At(8, 60, 5), c.row_8);
    EXPECT_EQ(f.At(9, 60, 5), c.row_9);
    EXPECT_EQ(f.At(11, 50, 4), c.row_11);
    EXPECT_EQ(f.At(17, 25, 6), c.row_17);
  }
}

TEST(SuppliesTest, GlassCountShowsARefusedOrderUntilTheNextEntry) {
  SeasonFixture f;
  // One pound costs 106, just over the 100 on hand. With that pound counted in, sugar would give
  // 25 glasses, fewer than the 50 from mix and the 100 from cups.
  f.state.money = 100;
  f.state.mix = 5;
  f.state.cups = 100;
  std::string while_refused;
  f.Keys("1\r");
  // The callback reads the screen while the second prompt waits, before the Enter that ends the
  // purchase. By the time BuySugar returns, the count is back to 0 and the refused order's figure
  // is gone.
  f.WhenWaiting([&] { while_refused = f.At(11, 50, 4); }, "\r");

  f.game.BuySugar();

  EXPECT_EQ(while_refused, "25  ");
  EXPECT_EQ(f.At(21, 1, kNotEnoughMoney.size()), kNotEnoughMoney);
  EXPECT_EQ(f.state.glassesPossible, 0);
  EXPECT_EQ(f.At(11, 50, 4), "0   ");
}

TEST(SuppliesTest, EveryPromptButSugarClearsTheMessageLineFirst) {
  const std::string message = "You ran out of supplies on Monday!";
  const struct {
    void (Game::*prompt)();
    bool clears;
  } prompts[] = {{&Game::BuySugar, false}, {&Game::BuyMix, true}, {&Game::BuyCups, true},
                 {&Game::SetPrice, true}};
  for (const auto& p : prompts) {
    SeasonFixture f;
    f.door.DoorGotoXY(21, 1);
    f.game.out.GameWrite(message);
    // The price prompt refuses an empty entry and would ask again, so it gets a valid price; a
    // purchase takes Enter alone as an order for nothing.
    f.Keys(p.prompt == &Game::SetPrice ? "5\r" : "\r");

    (f.game.*p.prompt)();

    EXPECT_EQ(f.At(21, 1, message.size()) == message, !p.clears);
    if (p.clears) {
      // The whole row is compared, so clearing only the length of the message would not hide text
      // further right.
      EXPECT_EQ(f.fake.ScreenRow(21), std::string(80, ' '));
    }
  }
}

struct PriceCase {
  const char* name;
  std::string keys;
  int price;
  bool refused_once;
  std::string field_shown;
  int bells;

  friend void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }
};

class PriceTest : public ::testing::TestWithParam<PriceCase> {};

TEST_P(PriceTest, AcceptsOneToNinetyNineCents) {
  const PriceCase& c = GetParam();
  SeasonFixture f;
  f.Keys(c.keys);

  f.game.SetPrice();

  EXPECT_EQ(f.state.price, c.price);
  EXPECT_EQ(f.At(21, 1, kPriceRange.size()) == kPriceRange, c.refused_once);
  // Six cells are read so that digits of a refused entry would show: after "100" is refused, "50"
  // must stand alone.
  EXPECT_EQ(f.At(19, 44, 6), c.field_shown);
  // Pads the price to the three cells read, so 7 is expected as "7" and two blanks.
  EXPECT_EQ(f.At(13, 15, 3), (std::to_string(c.price) + "   ").substr(0, 3));
  EXPECT_EQ(f.fake.view->beeps, c.bells);
}

INSTANTIATE_TEST_SUITE_P(
    Supplies, PriceTest,
    ::testing::Values(PriceCase{"LeadingZeroStaysOnScreen", "07\r", 7, false, "07    ", 0},
                      PriceCase{"BackspaceDropsTheLastDigit", "125\b\r", 12, false, "12    ", 0},
                      PriceCase{"ZeroIsRefused", "0\r99\r", 99, true, "99    ", 0},
                      PriceCase{"EnterAloneIsRefused", "\r1\r", 1, true, "1     ", 0},
                      PriceCase{"OneDollarIsRefused", "100\r50\r", 50, true, "50    ", 0},
                      PriceCase{"LettersRingTheBell", "2a5\r", 25, false, "25    ", 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct BackspaceCase {
  const char* name;
  std::string typed;
  std::string field_shown;

  friend void PrintTo(const BackspaceCase& c, std::ostream* os) { *os << c.name; }
};

class BackspaceTest : public ::testing::TestWithParam<BackspaceCase> {};

TEST_P(BackspaceTest, ShowsWhatIsLeftOfTheNumber) {
  const BackspaceCase& c = GetParam();
  SeasonFixture f;
  std::string shown;
  f.Keys(c.typed);
  // The field is read before these last keys arrive. They let every case finish: 12 is accepted at
  // the first Enter, while an empty entry and 3276 are refused and the 5 then ends the prompt.
  f.WhenWaiting([&] { shown = f.At(19, 44, 12); }, "\r5\r");

  f.game.SetPrice();

  EXPECT_EQ(shown, c.field_shown + std::string(12 - c.field_shown.size(), ' '));
}

// Backspace redraws the number that remains, not the characters typed: "007" less its last digit
// is zero, which shows as an empty field.
INSTANTIATE_TEST_SUITE_P(Supplies, BackspaceTest,
                         ::testing::Values(BackspaceCase{"ThreeDigits", "125\b", "12"},
                                           BackspaceCase{"SingleDigitClearsTheField", "7\b", ""},
                                           BackspaceCase{"LeadingZerosLeaveNothing", "007\b", ""},
                                           BackspaceCase{"FiveDigitsLeaveNoTrace", "32767\b",
                                                         "3276"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The cups field starts at column 63; twelve characters reach column 74, so a
// field that long never wraps onto row 20.
struct FieldLengthCase {
  const char* name;
  std::string keys;
  std::string field_shown;
  int cups;
  int bells;

  friend void PrintTo(const FieldLengthCase& c, std::ostream* os) { *os << c.name; }
};

class FieldLengthTest : public ::testing::TestWithParam<FieldLengthCase> {};

TEST_P(FieldLengthTest, TwelveCharactersFitTheFieldAndMoreRingTheBell) {
  const FieldLengthCase& c = GetParam();
  SeasonFixture f;
  // Enough for the largest order here, 123 packages at 98 cents, or 12054, so no refusal for lack
  // of money disturbs the field.
  f.state.money = 100000;
  f.Keys(c.keys);

  f.game.BuyCups();

  // Eighteen cells from column 63 reach column 80, the end of the row, so a thirteenth character
  // would be seen.
  EXPECT_EQ(f.At(19, 63, 18), c.field_shown + std::string(18 - c.field_shown.size(), ' '));
  EXPECT_EQ(f.fake.ScreenRow(20), std::string(80, ' '));
  EXPECT_EQ(f.state.cups, c.cups);
  EXPECT_EQ(f.fake.view->beeps, c.bells);
}

// Leading zeros take up room though they add nothing to the number: of 25 zeros 12 fit and 13
// ring. One package is a hundred cups, so "123" gives 12300.
INSTANTIATE_TEST_SUITE_P(
    Supplies, FieldLengthTest,
    ::testing::Values(
        FieldLengthCase{"LeadingZerosStopAtTwelve", std::string(25, '0') + "\r",
                        std::string(12, '0'), 0, 13},
        FieldLengthCase{"ADigitAfterTwelveZerosIsRefused", std::string(12, '0') + "5\r",
                        std::string(12, '0'), 0, 1},
        // After the backspace the field shows "1" alone, so two more digits fit.
        FieldLengthCase{"BackspaceLeavesTheRoomOfWhatIsShown",
                        std::string(10, '0') + "12\b23\r", "123", 12300, 0},
        FieldLengthCase{"BackspaceToZeroEmptiesTheField", std::string(12, '0') + "\b" +
                        std::string(11, '0') + "7\r", std::string(11, '0') + "7", 700, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct GlassesCase {
  const char* name;
  int cups;
  double sugar;
  double mix;
  int glasses;

  friend void PrintTo(const GlassesCase& c, std::ostream* os) { *os << c.name; }
};

class GlassesTest : public ::testing::TestWithParam<GlassesCase> {};

TEST_P(GlassesTest, TheScarcestSupplyRoundedGivesTheGlasses) {
  const GlassesCase& c = GetParam();
  SeasonFixture f;
  f.state.cups = c.cups;
  f.state.sugar = c.sugar;
  f.state.mix = c.mix;

  f.game.UpdateGlassesPossible();

  EXPECT_EQ(f.state.glassesPossible, c.glasses);
  EXPECT_EQ(f.At(11, 50, 4), (std::to_string(c.glasses) + "    ").substr(0, 4));
}

// A pound of sugar makes 25 glasses, a unit of mix 10 and a cup one; the smallest result counts,
// with a half rounded up. So 0.02 pounds give 0.5 and count as 1, while 0.0199 give 0.4975 and
// count as 0.
INSTANTIATE_TEST_SUITE_P(Supplies, GlassesTest,
                         ::testing::Values(GlassesCase{"MixIsScarcest", 100, 2, 5, 50},
                                           GlassesCase{"CupsAreScarcest", 3, 10, 10, 3},
                                           GlassesCase{"HalfAGlassOfSugarCounts", 100, 0.02, 5, 1},
                                           GlassesCase{"LessThanHalfDoesNot", 100, 0.0199, 5, 0},
                                           GlassesCase{"HalfAGlassOfMixCounts", 100, 10, 0.05, 1},
                                           GlassesCase{"NoCupsNoGlasses", 0, 10, 10, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fizz::testing
