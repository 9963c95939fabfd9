/*
 * Pins down how numbers and blanks in drop file lines are read: a parser that takes the whole line
 * or gives 0, the narrowing to a byte, the caps for minutes and security, and trimming that
 * removes spaces but keeps tabs.
 */
#include "dropfile/read/numeric_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace fizz {
namespace {

TEST(ReadDropNumberTest, ReadsTheWholeLineOrGivesZero) {
  const struct {
    const char* line;
    std::int64_t value;
  } cases[] = {
      {"60", 60},       {"   60", 60},    {"60 ", 60},    {" 60 ", 60},      {"60x", 0},   {"", 0},
      {"   ", 0},       {"x", 0},         {"-5", -5},     {"-1 ", -1},       {"+7", 7},    {"-", 0},
      {"$1F", 31},      {"$1F ", 31},     {"$ff", 255},   {"-$10", -16},     {"$", 0},     {"$G", 0},
      {"1F", 0},        {"0x10", 0},      {"1 2", 0},     {"6 0", 0},        {"\t5", 0},   {"32767", 32767},
      {"65535", 65535}, {"70000", 70000}, {"4294967297", 4294967297},  // beyond 32 bits the value stays
      {"99999999999999999999999", INT64_MAX},
  };
  // Quotes around the line make its blanks visible in a failure. A sign goes before the $, so
  // "-$10" is -16, and a number too large for 64 bits stops at INT64_MAX.
  for (const auto& c : cases) EXPECT_EQ(ReadDropNumber(c.line), c.value) << '"' << c.line << '"';
}

TEST(LowByteTest, StoringInAByteKeepsTheLowBits) {
  // 258 is 256 + 2, so 2 remains; -1 has its low eight bits set, so it becomes 255.
  EXPECT_EQ(LowByte(258), 2);
  EXPECT_EQ(LowByte(-1), 255);
}

TEST(CappedMinutesTest, CapsAtTheLargestAndGivesNoCountForNegatives) {
  EXPECT_EQ(CappedMinutes(60), 60);
  EXPECT_EQ(CappedMinutes(0), 0);
  EXPECT_EQ(CappedMinutes(32767), 32767);
  EXPECT_EQ(CappedMinutes(65535), 32767);
  EXPECT_EQ(CappedMinutes(INT64_MAX), 32767);
  // Negative minutes give no value, while negative security below becomes 0.
  EXPECT_EQ(CappedMinutes(-1), std::nullopt);
  EXPECT_EQ(CappedSecurity(-3), 0);
  EXPECT_EQ(CappedSecurity(70000), 65535);
  EXPECT_EQ(CappedSecurity(255), 255);
}

TEST(TrimTest, OnlyBlanksGo) {
  EXPECT_EQ(TrimLeft("  a b  "), "a b  ");
  EXPECT_EQ(TrimRight("  a b  "), "  a b");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks("\ta\t"), "\ta\t");
}

}  // namespace
}  // namespace fizz
