/*
 * Each RunVisit test hands it a callable as the visit and compares the returned exit code with
 * what the door recorded or the local view printed. A hook in state.UserExit takes the place of
 * the exit steps, so a test can look at the recorded end while they run, or raise a second end
 * from inside them. RaisedHere supplies run-time errors whose source line the test can read back,
 * and NumberThisFile turns the file name into the segment half of the address. The last test
 * checks the mapping from library exceptions to error numbers without a visit.
 */
#include "door/run_visit.h"

#include <gtest/gtest.h>

#include <ios>
#include <new>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

#include "door/error_log.h"
#include "door/program_end.h"
#include "support/door_fixture.h"

namespace fizz {
namespace {

using testing::DoorFixture;

// Numbers this file 0x12 and every other file 0, as a program's own table would.
constexpr std::uint16_t kThisFile = 0x12;
std::uint16_t NumberThisFile(std::string_view file_name) {
  // Compares only the end of the name, because the compiler may put a directory in front of it.
  return file_name.ends_with("run_visit_test.cpp") ? kThisFile : 0;
}

// A run-time error raised at a place the test knows.
struct RaisedHere {
  std::int16_t number;
  // As a default member initializer this takes the place where the braces are written, so
  // RaisedHere{106} carries the line of that expression and not this one.
  std::source_location where = std::source_location::current();
  [[noreturn]] void operator()() const { RaiseRunTimeError(number, where); }
};

// What the exit steps saw when the kit's exit handler ran them.
struct SeenByExitSteps {
  int calls = 0;
  std::int16_t code = 0;
  std::optional<FaultAddress> address;
};

// The hook keeps references to both arguments, so they must outlive it. It copies the values while
// the steps run, before anything later can change them.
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
    std::int16_t code;
    // Returning or calling EndProgram leaves no address; run-time errors and exceptions that
    // escape the visit have one.
    bool has_address;
    // The low byte of code: 300 is 256 + 44 and gives 44, and -1 gives 255, while ExitCode keeps
    // the whole number.
    int exit_code;
  } cases[] = {
      {"returns", [] {}, 0, false, 0},
      {"exit reason 3", [] { EndProgram(3); }, 3, false, 3},
      {"exit reason 300 keeps its low byte", [] { EndProgram(300); }, 300, false, 44},
      {"negative exit reason", [] { EndProgram(-1); }, -1, false, 255},
      {"run-time error", RaisedHere{106}, 106, true, 106},
      {"out of memory", [] { throw std::bad_alloc(); }, 203, true, 203},
      {"other library failure", [] { throw std::runtime_error("x"); }, 255, true, 255},
      {"not a std exception", [] { throw 42; }, 255, true, 255},
  };
  for (const auto& c : cases) {
    DoorFixture f;
    SeenByExitSteps seen;
    WatchExitSteps(f.door, seen);
    EXPECT_EQ(RunVisit(f.door, NumberThisFile, c.visit), c.exit_code) << c.name;
    EXPECT_EQ(seen.calls, 1) << c.name;
    EXPECT_EQ(seen.code, c.code) << c.name;
    EXPECT_EQ(seen.address.has_value(), c.has_address) << c.name;
  }
}

TEST(RunVisitTest, RunTimeErrorKeepsItsAddress) {
  DoorFixture f;
  SeenByExitSteps seen;
  WatchExitSteps(f.door, seen);
  const RaisedHere raise{100};
  RunVisit(f.door, NumberThisFile, raise);
  ASSERT_TRUE(seen.address);
  EXPECT_EQ(seen.address->segment, kThisFile);
  EXPECT_EQ(seen.address->offset, raise.where.line());
}

TEST(RunVisitTest, EndRaisedDuringTheExitStepsReplacesTheCodeOnly) {
  DoorFixture f;
  int calls = 0;
  f.door.state.UserExit = [&calls] {
    ++calls;
    EndProgram(5);
  };
  EXPECT_EQ(RunVisit(f.door, NumberThisFile, [] { EndProgram(1); }), 5);
  // An end raised inside the steps does not start them again; 5 just takes the place of 1.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(f.door.ExitCode, 5);
}

TEST(RunVisitTest, RunTimeErrorDuringTheExitStepsIsReportedByTheRunTime) {
  DoorFixture f;
  int calls = 0;
  const RaisedHere raise{101};
  f.door.state.UserExit = [&calls, &raise] {
    ++calls;
    raise();
  };
  EXPECT_EQ(RunVisit(f.door, NumberThisFile, [] { EndProgram(2); }), 101);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(f.fake.view->output, "Runtime error 101 at 0012:" + HexWord(raise.where.line()) + ".\r\n");
}

TEST(RunVisitTest, RunTimeErrorNobodyLoggedIsReportedByTheRunTime) {
  DoorFixture f;  // the user exit slot still does nothing
  const RaisedHere raise{2};
  EXPECT_EQ(RunVisit(f.door, NumberThisFile, raise), 2);
  EXPECT_EQ(f.fake.view->output, "Runtime error 2 at 0012:" + HexWord(raise.where.line()) + ".\r\n");
}

TEST(RunVisitTest, RunTimeErrorTheExitStepsLoggedIsNotReportedAgain) {
  DoorFixture f;
  // Clearing the address is how the steps tell RunVisit that the error is dealt with. The code 2
  // is still returned.
  f.door.state.UserExit = [&f] { f.door.ErrorAddr.reset(); };
  EXPECT_EQ(RunVisit(f.door, NumberThisFile, RaisedHere{2}), 2);
  EXPECT_EQ(f.fake.view->output, "");
}

// Several of these types derive from others in the list, so the more specific type has to win:
// out_of_range is a logic_error but must give 201, not the 255 of a plain logic_error.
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
