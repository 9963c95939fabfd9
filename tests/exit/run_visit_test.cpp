/*
 * Checks how RunVisit turns the end of a visit, be it a return, an exit reason or an exception,
 * into a recorded code, one run of the exit steps and a returned code. Most tests put their own
 * function into the door's UserExit slot to see or change ExitCode and ErrorAddr. ErrorAddr also
 * decides the last step: if it is still set after the exit steps, the run-time error is printed,
 * so steps that have logged the error clear it.
 */
#include "exit/run_visit.h"

#include <gtest/gtest.h>

#include <ios>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "exit/program_end.h"
#include "support/fake_platform.h"

namespace fizz {
namespace {

using testing::DoorFixture;

// What the exit steps saw when the kit's exit handler ran them.
struct SeenByExitSteps {
  int calls = 0;
  std::int16_t code = 0;
  std::optional<FaultAddress> address;
};

// The slot keeps references, so door and seen must outlive the visit. The values are read when the
// slot runs, not when it is set.
void WatchExitSteps(Door& door, SeenByExitSteps& seen) {
  door.state.UserExit = [&door, &seen] {
    ++seen.calls;
    seen.code = door.ExitCode;
    seen.address = door.ErrorAddr;
  };
}

TEST(RunVisitTest, RecordsTheEndAndRunsTheExitStepsOnce) {
  const struct {
    const char* name;
    std::function<void()> visit;
    // The exit steps see the full 16-bit code, while RunVisit returns only its low byte: 300 - 256
    // = 44, and -1 becomes 255.
    std::int16_t code;
    bool has_address;
    int exit_code;
  } cases[] = {
      {"returns", [] {}, 0, false, 0},
      {"exit reason 3", [] { EndProgram(3); }, 3, false, 3},
      {"exit reason 300 keeps its low byte", [] { EndProgram(300); }, 300, false, 44},
      {"negative exit reason", [] { EndProgram(-1); }, -1, false, 255},
      {"run-time error",
       [] {
         throw RunTimeError{106, {2, 0x40}};
       },
       106, true, 106},
      {"out of memory", [] { throw std::bad_alloc(); }, 203, true, 203},
      {"other library failure", [] { throw std::runtime_error("x"); }, 255, true, 255},
      {"not a std exception", [] { throw 42; }, 255, true, 255},
  };
  for (const auto& c : cases) {
    DoorFixture f;
    SeenByExitSteps seen;
    WatchExitSteps(f.door, seen);
    EXPECT_EQ(RunVisit(f.door, c.visit), c.exit_code) << c.name;
    EXPECT_EQ(seen.calls, 1) << c.name;
    EXPECT_EQ(seen.code, c.code) << c.name;
    EXPECT_EQ(seen.address.has_value(), c.has_address) << c.name;
  }
}

TEST(RunVisitTest, RunTimeErrorKeepsItsAddress) {
  DoorFixture f;
  SeenByExitSteps seen;
  WatchExitSteps(f.door, seen);
  RunVisit(f.door, [] { throw RunTimeError{100, {0x12, 0x345}}; });
  ASSERT_TRUE(seen.address);
  EXPECT_EQ(seen.address->segment, 0x12);
  EXPECT_EQ(seen.address->offset, 0x345);
}

// The second end must not start the exit steps again: this slot ends the program on each run, so
// repeating it would never finish.
TEST(RunVisitTest, EndRaisedDuringTheExitStepsReplacesTheCodeOnly) {
  DoorFixture f;
  int calls = 0;
  f.door.state.UserExit = [&calls] {
    ++calls;
    EndProgram(5);
  };
  EXPECT_EQ(RunVisit(f.door, [] { EndProgram(1); }), 5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(f.door.ExitCode, 5);
}

TEST(RunVisitTest, RunTimeErrorDuringTheExitStepsIsReportedByTheRunTime) {
  DoorFixture f;
  int calls = 0;
  f.door.state.UserExit = [&calls] {
    ++calls;
    throw RunTimeError{101, {0x0B, 0x2A}};
  };
  EXPECT_EQ(RunVisit(f.door, [] { EndProgram(2); }), 101);
  EXPECT_EQ(calls, 1);
  // Segment and offset print as four hex digits each, so 0x0B and 0x2A become 000B and 002A.
  EXPECT_EQ(f.fake.view->output, "Runtime error 101 at 000B:002A.\r\n");
}

TEST(RunVisitTest, RunTimeErrorNobodyLoggedIsReportedByTheRunTime) {
  DoorFixture f;  // the user exit slot still does nothing
  EXPECT_EQ(RunVisit(f.door, [] { throw RunTimeError{2, {1, 0x10}}; }), 2);
  EXPECT_EQ(f.fake.view->output, "Runtime error 2 at 0001:0010.\r\n");
}

TEST(RunVisitTest, RunTimeErrorTheExitStepsLoggedIsNotReportedAgain) {
  DoorFixture f;
  f.door.state.UserExit = [&f] { f.door.ErrorAddr.reset(); };
  EXPECT_EQ(RunVisit(f.door, [] { throw RunTimeError{2, {1, 0x10}}; }), 2);
  EXPECT_EQ(f.fake.view->output, "");
}

// The most derived type has to win: invalid_argument, out_of_range and length_error are all
// logic_errors, so testing for the base first would give them 255.
TEST(RunTimeErrorNumberTest, LibraryFailuresMapToRunTimeErrors) {
  EXPECT_EQ(RunTimeErrorNumber(std::bad_alloc()), 203);
  EXPECT_EQ(RunTimeErrorNumber(std::bad_array_new_length()), 203);
  EXPECT_EQ(RunTimeErrorNumber(std::ios_base::failure("x")), 100);
  EXPECT_EQ(RunTimeErrorNumber(std::invalid_argument("x")), 106);
  EXPECT_EQ(RunTimeErrorNumber(std::out_of_range("x")), 201);
  EXPECT_EQ(RunTimeErrorNumber(std::length_error("x")), 201);
  EXPECT_EQ(RunTimeErrorNumber(std::range_error("x")), 201);
  EXPECT_EQ(RunTimeErrorNumber(std::overflow_error("x")), 205);
  EXPECT_EQ(RunTimeErrorNumber(std::underflow_error("x")), 206);
  EXPECT_EQ(RunTimeErrorNumber(std::logic_error("x")), 255);
}

}  // namespace
}  // namespace fizz
