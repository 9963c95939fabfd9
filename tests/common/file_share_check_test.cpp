/*
 * Drives OpenUnderShareCheck with an opener that counts its calls, then compares the number of
 * attempts, the reason that ended the visit, if one did, and what the caller was shown.
 */
#include <gtest/gtest.h>

#include <cstdint>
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

// The open fails until the attempt numbered opens_on (never when 0); a file
// that never opens ends the visit with the reason its caller gave.
TEST(FileShareCheckTest, FiftyFailuresAreRetriedAndTheFiftyFirstEndsTheVisit) {
  const struct {
    int opens_on;
    std::int16_t give_up_reason;
    int attempts;
    std::optional<int> end_reason;
  } cases[] = {
      {51, 12, 51, std::nullopt},
      {0, 12, 51, 12},
      {0, 10, 51, 10},
  };
  for (const auto& c : cases) {
    DoorFixture f;
    // Ample time left, so the visit's own time limit stays out of the result.
    f.door.state.TimeLeft = 10000;
    GameOutput out(f.door);
    int attempts = 0;

    const std::optional<int> reason = ExitReasonOf([&] {
      // 0 means opened and 2 is the failure. The count is raised before it is compared, so it
      // starts at 1 and an opens_on of 0 never matches.
      OpenUnderShareCheck(out, "!FIZZ10.DAT", c.give_up_reason,
                          [&] { return ++attempts == c.opens_on ? 0 : 2; });
    });

    SCOPED_TRACE("opens on attempt " + std::to_string(c.opens_on));
    EXPECT_EQ(attempts, c.attempts);
    EXPECT_EQ(reason, c.end_reason);
    if (c.end_reason) {
      // ScreenRow gives all 80 columns, so the expected text is padded with spaces.
      EXPECT_EQ(f.fake.ScreenRow(1), kFirstLine + std::string(80 - kFirstLine.size(), ' '));
      EXPECT_EQ(f.fake.ScreenRow(2), kSecondLine + std::string(80 - kSecondLine.size(), ' '));
    } else {
      // Retries that end in success leave no trace on the screen.
      EXPECT_EQ(f.fake.view->output, "");
    }
  }
}

}  // namespace
}  // namespace fizz::testing
