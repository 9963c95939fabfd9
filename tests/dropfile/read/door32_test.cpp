/*
 * Checks how the eleven lines of a Door32 file become a record, and what the comm type and handle
 * then mean. Door32With changes one line of a base file, and Door32Record turns the result into a
 * record whose door32 part keeps both numbers as written. Door32Remote and Door32Descriptor
 * interpret them separately, so the first test sees a handle of -1 unchanged and the second sees
 * it become descriptor 0.
 */
#include "dropfile/read/door32.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dropfile/read/record_fixtures.h"

namespace fizz {
namespace {

using testing::LinesOf;

// Comm type, handle, speed, BBS, record, real name, alias, security, time
// left, emulation, node; "-" empties a line.
std::vector<std::string> Door32With(std::size_t line, std::string text) {
  std::vector<std::string> lines = {"2", "5", "38400", "Fizz Point BBS", "1", "Jane Real", "Jane Doe", "30", "45", "1", "2"};
  // The line must be 1 to 11, since it indexes the vector directly.
  lines[line - 1] = text == "-" ? "" : std::move(text);
  return lines;
}

struct Door32Fields {
  std::string user_name;
  // Minutes, with no value when the line holds no usable count. 2700 is taken as seconds, 2700 /
  // 60 = 45, while 1440 stays in minutes; the result is capped at 32767.
  std::optional<int> time_left;
  int ansi;
  std::optional<std::string> node;
  std::int64_t comm_type;
  std::int64_t handle;
};

TEST(Door32RecordTest, LinesYieldTheCallerAndTheLine) {
  const Door32Fields jane = {"Jane Doe", 45, 1, "2", 2, 5};
  const struct {
    const char* name;
    std::vector<std::string> lines;
    Door32Fields fields;
  } cases[] = {
      {"telnet", Door32With(1, "2"), jane},
      {"serial", Door32With(1, "1"), {"Jane Doe", 45, 1, "2", 1, 5}},
      {"no handle", Door32With(2, "-1"), {"Jane Doe", 45, 1, "2", 2, -1}},
      {"the real name when no alias", Door32With(7, "-"), {"Jane Real", 45, 1, "2", 2, 5}},
      {"minutes that are no number keep the default", Door32With(9, "45 min"), {"Jane Doe", std::nullopt, 1, "2", 2, 5}},
      {"no minutes keep the default", Door32With(9, "-"), {"Jane Doe", std::nullopt, 1, "2", 2, 5}},
      {"time left in seconds", Door32With(9, "2700"), jane},
      {"a whole day in minutes", Door32With(9, "1440"), {"Jane Doe", 1440, 1, "2", 2, 5}},
      {"time left capped", Door32With(9, "99999999"), {"Jane Doe", 32767, 1, "2", 2, 5}},
      {"negative time left is no count", Door32With(9, "-5"), {"Jane Doe", std::nullopt, 1, "2", 2, 5}},
      {"ASCII", Door32With(10, "0"), {"Jane Doe", 45, 0, "2", 2, 5}},
      {"RIP is ANSI-capable", Door32With(10, "3"), jane},
      {"emulation 5 is unknown", Door32With(10, "5"), {"Jane Doe", 45, 0, "2", 2, 5}},
      {"node 12", Door32With(11, "12"), {"Jane Doe", 45, 1, "12", 2, 5}},
      {"no node", Door32With(11, "-"), {"Jane Doe", 45, 1, std::nullopt, 2, 5}},
      {"node 100 is beyond two characters", Door32With(11, "100"), {"Jane Doe", 45, 1, std::nullopt, 2, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DropFileRecord record = Door32Record(LinesOf(c.lines, kDoor32Lines));
    EXPECT_EQ(record.format, DropFileFormat::Door32);
    EXPECT_EQ(record.caller.UserName, c.fields.user_name);
    EXPECT_EQ(record.caller.TimeLeft, c.fields.time_left);
    EXPECT_EQ(record.caller.AnsiMode, c.fields.ansi);
    EXPECT_EQ(record.caller.Node, c.fields.node);
    EXPECT_EQ(record.caller.SecurityLevel, 30);
    EXPECT_EQ(record.caller.BbsName, "Fizz Point BBS");
    // None of the eleven lines holds a city, so the location is a fixed word.
    EXPECT_EQ(record.caller.UserLocation, "Unknown");
    EXPECT_EQ(record.caller.BaudText, "38400 BAUD,N,8,1");
    ASSERT_TRUE(record.door32.has_value());
    EXPECT_EQ(record.door32->commType, c.fields.comm_type);
    EXPECT_EQ(record.door32->handle, c.fields.handle);
  }
  // An empty BBS name falls back to a default; this stands outside the loop because the loop
  // expects the base name in every row.
  EXPECT_EQ(Door32Record(LinesOf(Door32With(4, "-"), kDoor32Lines)).caller.BbsName, "BBS");
}

TEST(Door32LineTest, SerialAndTelnetAreRemoteOnTheDescriptorTheyName) {
  const struct {
    std::int64_t comm_type;
    // Wide enough for 4294967296, which must give no descriptor; cut to 32 bits it would turn into
    // 0, a valid one.
    std::int64_t handle;
    bool remote;
    std::optional<int> descriptor;
  } cases[] = {
      {0, 0, false, 0},          {1, 7, true, 7},          {2, 0, true, 0},
      {2, -1, true, 0},          {0, -1, true, 0},         {1, -1, true, 0},
      {2, -2, true, std::nullopt}, {3, 5, false, 5},       {2, 4294967296, true, std::nullopt},
  };
  for (const auto& c : cases) {
    const Door32Line line{.commType = c.comm_type, .handle = c.handle};
    // The two results are independent: comm type 3 is not remote, yet its handle 5 still gives
    // descriptor 5, and handle -2 gives none although the line is remote.
    EXPECT_EQ(Door32Remote(line), c.remote) << c.comm_type;
    EXPECT_EQ(Door32Descriptor(line), c.descriptor) << c.handle;
  }
}

}  // namespace
}  // namespace fizz
