/*
 * A fake clock is moved by hand or by the key wait, and the tests then look at the minutes left,
 * the status line and the reason the visit ended. CheckTimers compares the clock with LastMinute
 * and LastSlot and acts when one of them has changed, so a test that wants no charge at its first
 * check primes both with Checked. Inactivity runs down only while DoorGetKey waits. The reasons
 * seen here are 1 for a lost carrier or hang-up, 2 for time used up, 3 for inactivity and 8 for a
 * terminate signal.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "support/door_fixture.h"
#include "support/exit_reason_of.h"

namespace fizz::testing {
namespace {

ClockReading At(int hour, int minute, int second, int year = 1992, int month = 2, int day = 26) {
  ClockReading reading;
  reading.year = year;
  reading.month = month;
  reading.day = day;
  reading.hour = hour;
  reading.minute = minute;
  reading.second = second;
  return reading;
}

// Leaves the date out, so a difference between two readings is right only within one day.
int SecondsOfDay(const ClockReading& r) { return (r.hour * 60 + r.minute) * 60 + r.second; }

struct TimersTest : DoorFixture, ::testing::Test {
  void Remote() {
    door.state.LocalMode = false;
    fake.fossil.ports[0].initialised = true;
  }
  // As if the timers had already looked at the clock in this minute and slot.
  void Checked() {
    const ClockReading now = fake.clock.Now();
    door.state.LastMinute = static_cast<std::uint16_t>(now.hour * 60 + now.minute);
    // Slots are five seconds long and numbered within the hour, from 0 to 719: 23:58:30 gives 3510
    // / 5 = 702.
    door.state.LastSlot = static_cast<std::uint16_t>((now.minute * 60 + now.second) / 5);
  }
};

TEST_F(TimersTest, TheFirstCheckAfterStartUpChargesAMinuteUnlessTheClockReadsMidnight) {
  struct Case {
    ClockReading now;
    int time_left_after;
  };
  // A new door behaves as if last checked in minute 0 of the day. 10:00 and 00:01 differ from that
  // and cost a minute; 00:00:03 does not.
  const Case cases[] = {{At(10, 0, 0), 29}, {At(0, 0, 3), 30}, {At(0, 1, 0), 29}};
  for (const Case& c : cases) {
    SCOPED_TRACE(SecondsOfDay(c.now));
    // A door of its own for each case, so that minutes charged in one do not carry into the next.
    DoorFixture f;
    f.fake.clock.Set(c.now);
    f.door.state.TimeLeft = 30;
    f.door.CheckTimers();
    f.door.CheckTimers();  // the same minute charges nothing more
    EXPECT_EQ(f.door.state.TimeLeft, c.time_left_after);
  }
}

TEST_F(TimersTest, EachChangeOfTheClockMinuteChargesOneMinuteAcrossMidnightToo) {
  fake.clock.Set(At(23, 58, 30));
  Checked();
  door.state.TimeLeft = 30;
  for (int i = 0; i < 5; ++i) {
    fake.clock.Advance(30 * 1000);
    door.CheckTimers();
  }
  // 23:59:00, 00:00:00 and 00:01:00 were new minutes; 23:59:30 and 00:00:30 were not.
  EXPECT_EQ(door.state.TimeLeft, 27);
  // The minute number falls from 1439 to 0 at midnight, so a change has to mean different, not
  // greater.
  EXPECT_EQ(door.state.LastMinute, 1);
}

TEST_F(TimersTest, ACallerWithOneMinuteLeftIsDroppedAtTheFirstMinuteChange) {
  // LastMinute is not primed, so this very check already sees a new minute.
  door.state.TimeLeft = 1;
  EXPECT_EQ(ExitReasonOf([&] { door.CheckTimers(); }), 2);
  EXPECT_EQ(door.state.TimeLeft, 0);
}

TEST_F(TimersTest, TheStatusLineShowsTheTimeUsedUpBeforeTheCallerIsDropped) {
  door.state.StatusLineOn = true;
  door.state.StatusTop[1] = "top ~R";
  door.state.StatusBottom[1] = "bottom ~R";
  door.state.TimeLeft = 1;
  // Calls the minute's work directly, without a clock change. Both rows must read 0 Min although
  // the call ends by raising the exit.
  EXPECT_EQ(ExitReasonOf([&] { door.MinuteTick(); }), 2);
  EXPECT_EQ(fake.ScreenRow(24).substr(1, 9), "top 0 Min");
  EXPECT_EQ(fake.ScreenRow(25).substr(1, 12), "bottom 0 Min");
}

TEST_F(TimersTest, InactivityCountsOnlyDuringKeyWaits) {
  Checked();
  door.state.TimeLeft = 60;
  // With one minute left, a single counted minute would end the visit with reason 3 inside the
  // loop.
  door.state.InactivityLeft = 1;
  for (int minute = 0; minute < 10; ++minute) {
    fake.clock.Advance(60 * 1000);
    door.CheckTimers();  // as the writers call it
  }
  EXPECT_EQ(door.state.InactivityLeft, 1);
  EXPECT_EQ(door.state.TimeLeft, 50);
}

TEST_F(TimersTest, AnIdleCallerHearsOneBellThenThreeAndIsDroppedBetweenFourAndFiveMinutes) {
  struct Case {
    bool local;
    int start_second;
  };
  const Case cases[] = {{false, 0}, {false, 59}, {true, 0}, {true, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.local ? "local" : "remote") + " at second " +
                 std::to_string(c.start_second));
    DoorFixture f;
    f.fake.clock.Set(At(10, 0, c.start_second));
    if (!c.local) {
      f.door.state.LocalMode = false;
      f.fake.fossil.ports[0].initialised = true;
    }
    f.door.state.TimeLeft = 60;
    // Made outside a key wait, it charges a minute of time but no inactivity. Without it the first
    // check inside DoorGetKey would count as a minute change and bring the drop one minute early.
    f.door.CheckTimers();  // start-up's first look at the clock
    std::string bells_at_one_minute_left;
    int waits = 0;
    f.fake.waiter.on_idle = [&] {
      ++waits;
      // Takes one sample, at the first wait with a minute left. It must hold a single bell; the
      // other three of the total of four come after it.
      if (f.door.state.InactivityLeft == 1 && bells_at_one_minute_left.empty()) {
        bells_at_one_minute_left = c.local ? std::string(f.fake.view->beeps, '\a')
                                           : f.fake.fossil.ports[0].sent;
      }
    };

    EXPECT_EQ(ExitReasonOf([&] { f.door.DoorGetKey(); }), 3);
    EXPECT_FALSE(f.door.state.WaitingForKey);  // the exit steps' writes count no inactivity
    EXPECT_EQ(bells_at_one_minute_left, "\a");
    if (c.local) {
      EXPECT_EQ(f.fake.view->beeps, 4);
    } else {
      EXPECT_EQ(f.fake.fossil.ports[0].sent, "\a\a\a\a");
    }
    // The drop comes at the fifth minute change, then a one-second pause.
    const int idle_s =
        SecondsOfDay(f.fake.clock.Now()) - SecondsOfDay(At(10, 0, c.start_second)) - 1;
    EXPECT_GE(idle_s, 4 * 60);
    EXPECT_LE(idle_s, 5 * 60);
    // Minutes change at second 0, and the pause adds one.
    EXPECT_EQ(f.fake.clock.Now().second, 1);
    // One wait per five-second slot at most: the wait never spins.
    EXPECT_LE(waits, 5 * 60 / 5 + 1);
  }
}

TEST_F(TimersTest, AKeyStartsTheInactivityCountAgain) {
  Remote();
  Checked();
  door.state.TimeLeft = 60;
  fake.waiter.on_idle = [&] {
    const ClockReading now = fake.clock.Now();
    // Relies on a wait ending exactly at 10:03:30, which is the edge of a five-second slot.
    if (now.minute == 3 && now.second == 30) fake.fossil.ports[0].inbound.push_back('k');
  };
  EXPECT_EQ(door.DoorGetKey(), 'k');
  // Stops the callback, so that no further key can arrive during the second wait.
  fake.waiter.on_idle = nullptr;
  EXPECT_EQ(ExitReasonOf([&] { door.DoorGetKey(); }), 3);
  EXPECT_EQ(fake.clock.Now().hour, 10);
  // The fifth minute change after 10:03:30 is 10:08. Had the key not restarted the count, the drop
  // would have come at 10:05.
  EXPECT_EQ(fake.clock.Now().minute, 8);
}

TEST_F(TimersTest, TheStatusLineIsRedrawnOncePerFiveSecondSlot) {
  struct Case {
    const char* name;
    bool status_line_on;
    int advance_ms;
    bool redrawn;
  };
  const Case cases[] = {
      {"same slot", true, 4999, false},
      {"next slot", true, 5000, true},
      {"status line off", false, 5000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture f;
    f.fake.clock.Set(At(10, 0, 0));
    // 10:00 is marked as counted, so a redraw can come only from the slot: 4999 ms is still slot
    // 0, 5000 ms is slot 1.
    f.door.state.LastMinute = 600;
    f.door.state.LastSlot = 0;
    f.door.state.StatusLineOn = c.status_line_on;
    f.door.state.StatusTop[1] = "status";
    // Column 3 lies inside the word, so the row reads status only if it is drawn after this.
    f.fake.console->Screen().Put(24, 3, Cell{'X', 0x07});

    f.fake.clock.Advance(c.advance_ms);
    f.door.CheckTimers();
    EXPECT_EQ(f.fake.ScreenRow(24).substr(1, 6) == "status", c.redrawn) << f.fake.ScreenRow(24);
  }
}

TEST_F(TimersTest, CarrierLossEndsOnlyARemoteVisit) {
  for (bool local : {false, true}) {
    SCOPED_TRACE(local ? "local" : "remote");
    DoorFixture f;
    f.door.state.LocalMode = local;
    f.fake.fossil.ports[0].initialised = true;
    f.fake.fossil.ports[0].carrier = false;
    // An empty value means that the visit goes on. The 1 is wrapped because nullopt and a plain
    // int have no common type.
    const std::optional<int> expected = local ? std::nullopt : std::optional<int>(1);
    EXPECT_EQ(ExitReasonOf([&] { f.door.CheckTimers(); }), expected);
  }
}

TEST_F(TimersTest, SignalsFromTheBbsEndTheVisitEvenInLocalMode) {
  struct Case {
    const char* name;
    bool hang_up;
    bool terminate;
    bool local;
    int reason;
  };
  // The local cases show that signals count even where a lost carrier is ignored. When both are
  // set the hang-up decides, so the reason is 1 and not 8.
  const Case cases[] = {
      {"SIGHUP, local", true, false, true, 1},
      {"SIGHUP, remote", true, false, false, 1},
      {"SIGTERM, local", false, true, true, 8},
      {"SIGTERM, remote", false, true, false, 8},
      {"both", true, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture f;
    f.door.state.LocalMode = c.local;
    f.fake.fossil.ports[0].initialised = true;
    f.fake.signals.hang_up = c.hang_up;
    f.fake.signals.terminate = c.terminate;
    EXPECT_EQ(ExitReasonOf([&] { f.door.CheckTimers(); }), c.reason);
  }
}

TEST_F(TimersTest, TimeAndDateTextsHaveTwoDigitFields) {
  struct Case {
    ClockReading now;
    const char* time;
    const char* date;
  };
  // Single digits get a leading zero, the month comes before the day, and the year keeps its last
  // two digits, so 2000 gives 00.
  const Case cases[] = {
      {At(7, 4, 9, 1992, 1, 3), "07:04:09", "01-03-92"},
      {At(23, 59, 59, 2025, 12, 31), "23:59:59", "12-31-25"},
      {At(0, 0, 0, 2000, 10, 10), "00:00:00", "10-10-00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    fake.clock.Set(c.now);
    EXPECT_EQ(door.TimeStr(), c.time);
    EXPECT_EQ(door.DateStr(), c.date);
  }
}

}  // namespace
}  // namespace fizz::testing
