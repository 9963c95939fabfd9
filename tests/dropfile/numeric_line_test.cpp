/*
 * Checks how a text line becomes a number, with 0 for a malformed one, and what is left of that
 * number in a narrower type.
 */
#include "dropfile/numeric_line.h"

#include <gtest/gtest.h>

namespace fizz {
namespace {

TEST(ReadNumericLineTest, ReadsTheWholeLineOrGivesZero) {
  const struct {
    const char* line;
    std::int32_t value;
  } cases[] = {
      {"60", 60},       {"   60", 60},    {"60 ", 0},  // a trailing blank spoils the number
      {"60x", 0},       {"", 0},          {"   ", 0},        {"-5", -5},    {"+7", 7},
      {"-", 0},         {"$1F", 31},      {"$ff", 255},      {"-$10", -16}, {"$", 0},
      {"$G", 0},        {"1F", 0},        {"0x10", 0},       {"1 2", 0},    {"\t5", 0},
      {"32767", 32767}, {"70000", 70000}, {"4294967297", 1},  // beyond 32 bits the low bits stay
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadNumericLine(c.line), c.value) << '"' << c.line << '"';
  }
}

TEST(ReadNumericLineTest, StoringKeepsTheLowBits) {
  // 70000 - 65536 = 4464; 40000 has bit 15 set, so the signed word reads 40000 - 65536 = -25536.
  EXPECT_EQ(LowWord(ReadNumericLine("70000")), 4464);
  EXPECT_EQ(LowWord(ReadNumericLine("40000")), -25536);
  EXPECT_EQ(LowWord(ReadNumericLine("-1")), -1);
  // The byte is unsigned: 258 - 256 = 2, and -1 has all its bits set, giving 255.
  EXPECT_EQ(LowByte(ReadNumericLine("258")), 2);
  EXPECT_EQ(LowByte(ReadNumericLine("-1")), 255);
}

}  // namespace
}  // namespace fizz
