#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/file_share_check.h"
#include "common/game_output.h"
#include "support/door_fixture.h"
#include "support/exit_reason_of.h"

namespace fizz::testing {
namespace {

const std::string kFirstLine = "File Sharing error occured while accessing file \"!FIZZ10.DAT\",";
const std::string kSecondLine = "or file may not be found. ";

// The open fails until the attempt numbered opens_on (never when 0).
TEST(FileShareCheckTest, FiftyFailuresAreRetriedAndTheFiftyFirstEndsTheVisit) {
  const struct {
    int opens_on;
    int attempts;
    std::optional<int> end_reason;
  } cases[] = {
      {51, 51, std::nullopt},
      {0, 51, 0},
  };
  for (const auto& c : cases) {
    DoorFixture f;
    f.door.state.TimeLeft = 10000;
    GameOutput out(f.door);
    int attempts = 0;

    const std::optional<int> reason = ExitReasonOf([&] {
      OpenUnderShareCheck(out, "!FIZZ10.DAT",
                          [&] { return ++attempts == c.opens_on ? 0 : 2; });
    });

    SCOPED_TRACE("opens on attempt " + std::to_string(c.opens_on));
    EXPECT_EQ(attempts, c.attempts);
    EXPECT_EQ(reason, c.end_reason);
    if (c.end_reason) {
      EXPECT_EQ(f.fake.ScreenRow(1), kFirstLine + std::string(80 - kFirstLine.size(), ' '));
      EXPECT_EQ(f.fake.ScreenRow(2), kSecondLine + std::string(80 - kSecondLine.size(), ' '));
    } else {
      EXPECT_EQ(f.fake.view->output, "");
    }
  }
}

}  // namespace
}  // namespace fizz::testing
