/*
 * Checks the error log from the bottom up: first the texts for error numbers and hex words, then
 * the whole records built from them, then the two writers that put such records on the console and
 * into PROG_ERR.LOG. The writer tests build their expected text with the same record functions, so
 * the literal records in the earlier tests are what pins the format down. Times come from the
 * fixture's fake clock, which starts at 10:00:00 on 02-26-92 and moves only when told to. The
 * scratch directory is the current directory while it lives, so the log's bare name lands there.
 */
#include "door/error_log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/door_fixture.h"
#include "support/scratch_dir.h"

namespace fizz {
namespace {

using testing::DoorFixture;
using testing::ScratchDir;

// The class comes from the range alone: 1 to 99, 100 to 149, 150 to 199 and 200 to 249, with
// everything else, 0 and negative numbers included, unknown. A number that has no text of its own
// is printed in its place, so 149 gives "I/O ERROR      :149". The cases at 99, 149, 199, 249 and
// 250 hold the range edges.
TEST(ErrorTextTest, PrefixesTheClassToTheTextOrTheNumber) {
  const struct {
    std::int16_t number;
    const char* text;
  } cases[] = {
      {1, "DOS ERROR      :1"},
      {2, "DOS ERROR      :File not found"},
      {17, "DOS ERROR      :Can't rename across drives"},
      {99, "DOS ERROR      :99"},
      {100, "I/O ERROR      :Disk read error, read past eof on Typed File"},
      {106, "I/O ERROR      :Bad numeric format"},
      {149, "I/O ERROR      :149"},
      {150, "CRITICAL ERROR :Disk is write-protected"},
      {162, "CRITICAL ERROR :Hardware failure"},
      {199, "CRITICAL ERROR :199"},
      {200, "FATAL ERROR    :Division by zero"},
      {203, "FATAL ERROR    :Heap overflow (Not enough memory to run)"},
      {207, "FATAL ERROR    :Bad floating point operation"},
      {249, "FATAL ERROR    :249"},
      {250, "UNKNOWN ERROR  :250"},
      {0, "UNKNOWN ERROR  :0"},
      {-3, "UNKNOWN ERROR  :-3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorText(c.number), c.text) << "error " << c.number;
  }
}

// Short values are padded with zeros on the left, so 0xF0 comes out as 00F0 and the columns of a
// record stay aligned.
TEST(HexWordTest, GivesFourUpperCaseDigits) {
  EXPECT_EQ(HexWord(0), "0000");
  EXPECT_EQ(HexWord(0x1A2B), "1A2B");
  EXPECT_EQ(HexWord(0x00F0), "00F0");
  EXPECT_EQ(HexWord(0xFFFF), "FFFF");
}

TEST(ErrorLogRecordTest, TerminationRecordHasFourLines) {
  EXPECT_EQ(TerminationRecord("12-21-92", "10:23:45", "03", "Carrier Lost"),
            "Date : 12-21-92 At 10:23:45\r\n"
            "Program Termination\r\n"
            "Node : 03\r\n"
            "Carrier Lost\r\n");
  // Node and message go in as given: "1" is not padded to two digits and a message that is only a
  // number gets no extra wording.
  EXPECT_EQ(TerminationRecord("01-02-93", "00:00:09", "1", "77"),
            "Date : 01-02-93 At 00:00:09\r\n"
            "Program Termination\r\n"
            "Node : 1\r\n"
            "77\r\n");
}

TEST(ErrorLogRecordTest, RunTimeErrorRecordHasEightLines) {
  // The address is a pair of segment and offset, in that order.
  EXPECT_EQ(RunTimeErrorRecord("12-21-92", "10:23:45", "01", 106, {0, 0x1A2B}),
            "Date : 12-21-92 At 10:23:45\r\n"
            "Run-time error occurred\r\n"
            "Node : 01\r\n"
            "Exitcode = 106\r\n"
            "I/O ERROR      :Bad numeric format\r\n"
            "Address of error:\r\n"
            "  Segment: 0000\r\n"
            "  Offset:  1A2B\r\n");
}

TEST(ErrorLogWriterTest, WritesTheConsoleThenAppendsRecordsToTheLog) {
  ScratchDir dir;
  DoorFixture f;
  f.door.state.LineNumber = "02";
  LogTermination(f.door, "Cannot Find Door.Sys");
  // 61,000 ms take the clock from 10:00:00 to 10:01:01, so the second record shows that the time
  // is read afresh for each record.
  f.fake.clock.Advance(61'000);
  LogRunTimeError(f.door, 200, {3, 0x44});

  const std::string first = TerminationRecord("02-26-92", "10:00:00", "02", "Cannot Find Door.Sys");
  const std::string second = RunTimeErrorRecord("02-26-92", "10:01:01", "02", 200, {3, 0x44});
  EXPECT_EQ(f.fake.view->output, first + second);
  // Both records in this order mean the second call appended to the log and did not replace it.
  EXPECT_EQ(dir.Read("PROG_ERR.LOG"), first + second);
}

// A log that will not take the record (here a directory in its place): the
// record goes to standard error, and nothing ends the visit early.
TEST(ErrorLogWriterTest, RecordTheLogWillNotTakeGoesToStandardError) {
  ScratchDir dir;
  // A directory under the log's name makes the open fail whatever rights the test runs with,
  // unlike a write-protected file, which a privileged user could still write.
  std::filesystem::create_directory(dir.path() / "PROG_ERR.LOG");
  DoorFixture f;
  ::testing::internal::CaptureStderr();
  LogTermination(f.door, "Carrier Lost");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "PROG_ERR.LOG could not be written (DOS ERROR      :File access denied); its record:\r\n" +
                      TerminationRecord("02-26-92", "10:00:00", "01", "Carrier Lost"));
  EXPECT_NE(f.fake.view->output.find("Carrier Lost"), std::string::npos);
}

// Nodes share the log without a lock: each record must land whole.
TEST(ErrorLogWriterTest, RecordsOfNodesWritingAtOnceNeverInterleave) {
  ScratchDir dir;
  constexpr int kNodes = 6;
  constexpr int kRecordsEach = 150;
  std::vector<pid_t> children;
  for (int node = 1; node <= kNodes; ++node) {
    // Real processes are needed here, since each node opens the log for itself. Every child starts
    // with a copy of the parent's state, including the scratch directory as its current directory.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      DoorFixture f;
      f.door.state.LineNumber = std::to_string(node);
      int status = 0;
      // An exception must not climb out of the child into its copy of the test framework, which
      // would then go on running tests; it becomes exit status 1 for the parent to check.
      try {
        for (int i = 0; i < kRecordsEach; ++i)
          LogRunTimeError(f.door, 101, {static_cast<std::uint16_t>(node), 7});
      } catch (...) {
        status = 1;
      }
      // Leaves without running destructors, so the child's copy of dir does not clean up the
      // directory that the parent and the other nodes still use.
      _exit(status);
    }
    children.push_back(pid);
  }
  // All children must have ended before the log is read, or a record still to come would be
  // counted as missing.
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const std::string log = dir.Read("PROG_ERR.LOG");
  // Indexed by node number from 1 to 6, so place 0 stays unused.
  std::vector<int> records_of(kNodes + 1, 0);
  std::size_t at = 0;
  // Walks the log record by record. The fake clocks stand still at 10:00:00, so a node's 150
  // records are identical, while the node line and the segment tell the nodes apart. At each
  // position one of the six records must match in full; a record cut into by another matches none
  // and stops the test there.
  while (at < log.size()) {
    bool matched = false;
    for (int node = 1; node <= kNodes && !matched; ++node) {
      const std::string record = RunTimeErrorRecord("02-26-92", "10:00:00", std::to_string(node), 101,
                                                    {static_cast<std::uint16_t>(node), 7});
      if (log.compare(at, record.size(), record) == 0) {
        ++records_of[static_cast<std::size_t>(node)];
        at += record.size();
        matched = true;
      }
    }
    ASSERT_TRUE(matched) << "a record is broken at byte " << at;
  }
  // The walk proves that nothing is broken, this count that nothing is lost: 6 times 150 records.
  for (int node = 1; node <= kNodes; ++node)
    EXPECT_EQ(records_of[static_cast<std::size_t>(node)], kRecordsEach);
}

}  // namespace
}  // namespace fizz
