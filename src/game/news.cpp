#include <array>
#include <string_view>

#include "door/door.h"
#include "game/game.h"
#include "game/season_screen.h"
#include "platform/os/random.h"

namespace fizz {

namespace {

constexpr int kNewsDraws = 2500;

enum class News { None, Police, BallTeam, Theft, ForgottenSugar };

News NewsForDraw(int draw) {
  switch (draw) {
    case 2:
      return News::Police;
    case 3:
    case 5:
      return News::BallTeam;
    case 4:
      return News::Theft;
    case 6:
    case 7:
      return News::ForgottenSugar;
    default:
      return News::None;
  }
}

using Story = std::array<std::string_view, 3>;

constexpr Story kTheftStory = {
    "MAJOR NEWS BREAK..  While you were out making a new batch of Fizzwell, ",
    "a man snuck over to your stand, and got off with your Shoe Box of ",
    "money.  Luckily, you still had $10 in your pocket, or you'd be broke..",
};

constexpr Story kPoliceStory = {
    "YOU'VE BEEN BUSTED!  The thirsty police man stopped by on his way to work,",
    "and gulped down some GREAT Fizzwell.  But, when he asked you to see your ",
    "license, you had nothing but an empty hand.  He confiscated ALL your supplies!",
};

constexpr Story kBallTeamStory = {
    "WOW!  What luck..  Just as sales were going bad, the Giant Ball Whackers,",
    "(the local baseball team) came over, and bought you all out!  The coach ",
    "was so nice, he just handed you a $200 bill, and took all you had!!",
};

constexpr Story kForgottenSugarStory = {
    "UT OH!  As your customer gulps down his cup of Fizzwell, his face ",
    "begins to cringe.  You see his facial expression, and you remember never",
    "adding the sugar.  You have to close up the Fizzwell Stand for today.",
};

constexpr Cents kMoneyAfterTheft = 10 * kCentsPerDollar;
constexpr Cents kBallTeamPayment = 200 * kCentsPerDollar;

// Rows 19 to 23 hold the story and its prompt; five runs of 76 blanks from
// row 19 clear them.
constexpr int kBlankRuns = 5;
constexpr std::size_t kBlankRunLength = 76;

// The story on rows 19 to 21, then the any-key prompt on row 23.
void TellStory(Game& game, const Story& story) {
  game.out.textColor = kLightRed;
  int row = kPromptPlace.row;
  for (std::string_view line : story) {
    game.door.DoorGotoXY(row++, kPromptPlace.column);
    game.out.GameWriteLn(line);
  }
  game.door.DoorGotoXY(kNewsPromptPlace.row, kNewsPromptPlace.column);
  game.out.AnyKeyPrompt();
}

// What is left after the police or the ball team: enough for the glass being served.
void LeaveOneGlass(GameState& state) {
  state.cups = 1;
  state.mix = 0.1;
  state.sugar = 0.04;
}

void ShowMoney(Game& game) {
  game.out.textColor = kLightGreen;
  WriteAt(game, kMoneyPlace, MoneyText(game.state.money) + Spaces(3));
}

void Theft(Game& game) {
  GameState& state = game.state;
  state.theftDone = true;
  state.money = kMoneyAfterTheft;
  ShowMoney(game);
  TellStory(game, kTheftStory);
}

void Police(Game& game) {
  GameState& state = game.state;
  state.policeDone = true;
  TellStory(game, kPoliceStory);
  LeaveOneGlass(state);
  state.glassNo = 0;
}

void BallTeam(Game& game) {
  GameState& state = game.state;
  state.ballTeamDone = true;
  state.money += kBallTeamPayment;
  ShowMoney(game);
  TellStory(game, kBallTeamStory);
  LeaveOneGlass(state);
  state.glassNo = 0;
  // The whole stock, this glass included, counts as sold this week.
  state.weekSales += state.glassesPossible;
}

void ForgottenSugar(Game& game) {
  TellStory(game, kForgottenSugarStory);
  game.state.glassNo = 0;
  game.state.customers = 0;
}

void ClearNews(Game& game) {
  game.door.DoorGotoXY(kPromptPlace.row, kPromptPlace.column);
  for (int run = 0; run < kBlankRuns; ++run) game.out.GameWrite(Spaces(kBlankRunLength));
  game.state.salesLabelPending = true;
}

}  // namespace

// A draw per glass. The police, the ball team and the theft come once a season;
// a later draw of one of them tells nothing but still clears the news rows.
void Game::NewsEvents() {
  out.textColor = kLightRed;
  const News news = NewsForDraw(door.platform.random.Next(kNewsDraws));
  switch (news) {
    case News::Theft:
      if (!state.theftDone) Theft(*this);
      break;
    case News::Police:
      if (!state.policeDone) Police(*this);
      break;
    case News::BallTeam:
      if (!state.ballTeamDone) BallTeam(*this);
      break;
    case News::ForgottenSugar:
      ForgottenSugar(*this);
      break;
    case News::None:
      return;
  }
  ClearNews(*this);
}

}  // namespace fizz
