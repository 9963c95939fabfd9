/*
 * Feeds whole BBSDEV.DRP texts to ReadBbsDevText with a fixed clock and checks that they yield
 * either a record or a refusal. BbsDev builds a valid 19-line file and applies a case's changes,
 * so a row shows just what differs. The accepting test compares the record with an Expected, whose
 * defaults describe the unchanged file and which With alters; the refusing test compares the line
 * number and the exact wording. A change to the base lines has to be matched in Expected and in
 * the literals of the loop.
 */
#include "dropfile/read/bbsdev.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fizz {
namespace {

// 2026-12-26 02:00:00 UTC, when the files below are read.
constexpr std::int64_t kNow = 1798250400000;

// A BBSDEV.DRP 1.0 with the given lines changed ("-" removes one, counted
// before any removal), joined with the line end; a logoff 10 minutes on.
std::string BbsDev(const std::map<int, std::string>& changes = {}, const std::string& end = "\r\n") {
  std::vector<std::string> lines = {
      "1.0",   "socket", "5",         "Zoë",         "user-7f3a",   "80", "25",  "Y", "N", "1.316",
      "2026-12-26T02:10:00Z", "IBM437", "en-US", "Fizzbox 2.1", "Fizz Point", "Max", "30", "2", "Y"};
  std::string text;
  for (std::size_t n = 1; n <= lines.size(); ++n) {
    const auto change = changes.find(static_cast<int>(n));
    // An empty string keeps the line but blanks it, while "-" drops it together with its line end,
    // so {19, "-"} gives an 18-line file. Later lines keep their keys, since n counts the base
    // lines.
    if (change != changes.end() && change->second == "-") continue;
    text += (change != changes.end() ? change->second : lines[n - 1]) + end;
  }
  return text;
}

struct Expected {
  BbsDevCommType comm_type = BbsDevCommType::Socket;
  std::optional<int> descriptor = 5;
  DropFileCharset charset = DropFileCharset::Cp437;
  // Whole minutes from kNow to the logoff, rounded down: 02:09:59.999 leaves 9. It is 0 once the
  // logoff is past and stops at 32767, the largest signed 16-bit value, which a file without a
  // logoff gets too.
  std::optional<std::int16_t> time_left = 10;
  int security = 30;
  std::optional<bool> local = false;
  int ansi = 1;
  std::optional<std::string> node = "2";
  bool local_display = true;
};

// Takes a plain function pointer, so a row's lambda must not capture anything. Each call starts
// from fresh defaults.
Expected With(void (*change)(Expected&)) {
  Expected e;
  change(e);
  return e;
}

TEST(BbsDevRecordTest, FilesYieldTheirRecordAndTheDoorsCaller) {
  const struct {
    const char* name;
    std::string file;
    Expected expected;
  } cases[] = {
      {"socket, CR LF", BbsDev(), {}},
      {"socket, LF", BbsDev({}, "\n"), {}},
      {"no line end after the last line", BbsDev().substr(0, BbsDev().size() - 2), {}},
      {"stdio", BbsDev({{2, "stdio"}, {3, ""}}), With([](Expected& e) {
         e.comm_type = BbsDevCommType::Stdio;
         e.descriptor.reset();
       })},
      {"local", BbsDev({{2, "local"}, {3, ""}}), With([](Expected& e) {
         e.comm_type = BbsDevCommType::Local;
         e.descriptor.reset();
         e.local = true;
       })},
      {"serial", BbsDev({{2, "serial"}, {3, "7"}}), With([](Expected& e) {
         e.comm_type = BbsDevCommType::Serial;
         e.descriptor = 7;
       })},
      {"socket on standard input", BbsDev({{3, "0"}}), With([](Expected& e) { e.descriptor = 0; })},
      {"UTF-8", BbsDev({{12, "UTF-8"}}), With([](Expected& e) { e.charset = DropFileCharset::Utf8; })},
      {"IANA names in any case", BbsDev({{12, "utf-8"}}), With([](Expected& e) { e.charset = DropFileCharset::Utf8; })},
      {"IBM437 by its alias", BbsDev({{12, "cp437"}}), {}},
      {"no logoff: the longest time", BbsDev({{11, ""}}), With([](Expected& e) { e.time_left = 32767; })},
      {"an offset", BbsDev({{11, "2026-12-26T03:10:00+01:00"}}), {}},
      {"a western offset", BbsDev({{11, "2026-12-25T21:10:00-05:00"}}), {}},
      {"t, z and fractional seconds", BbsDev({{11, "2026-12-26t02:10:30.75z"}}), {}},
      {"a part minute does not count", BbsDev({{11, "2026-12-26T02:09:59.999Z"}}),
       With([](Expected& e) { e.time_left = 9; })},
      {"a logoff past", BbsDev({{11, "2026-12-26T01:59:00Z"}}), With([](Expected& e) { e.time_left = 0; })},
      {"a logoff far off is capped", BbsDev({{11, "2099-01-01T00:00:00Z"}}),
       With([](Expected& e) { e.time_left = 32767; })},
      {"sysop", BbsDev({{17, "sysop"}}), With([](Expected& e) { e.security = 255; })},
      {"cosysop", BbsDev({{17, "cosysop"}}), With([](Expected& e) { e.security = 254; })},
      {"a level past 16 bits is clamped", BbsDev({{17, "70000"}}), With([](Expected& e) { e.security = 65535; })},
      {"a negative level is clamped", BbsDev({{17, "-3"}}), With([](Expected& e) { e.security = 0; })},
      {"no ANSI", BbsDev({{8, "N"}}), With([](Expected& e) { e.ansi = 0; })},
      {"node past two characters", BbsDev({{18, "100"}}), With([](Expected& e) { e.node.reset(); })},
      {"no local display", BbsDev({{19, "N"}}), With([](Expected& e) { e.local_display = false; })},
      {"a later 1.x may add lines", BbsDev({{1, "1.1"}}) + "a line of 1.1\r\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BbsDevReading reading = ReadBbsDevText(c.file, kNow);
    // The message reads through refusal, which works because gtest evaluates it only when the
    // assertion fails, that is when a refusal is present.
    ASSERT_FALSE(reading.refusal) << reading.refusal->line << ": " << reading.refusal->what;
    ASSERT_TRUE(reading.record);
    const DropFileRecord& record = *reading.record;
    ASSERT_TRUE(record.bbsdev);
    const BbsDevRecord& r = *record.bbsdev;
    const Expected& e = c.expected;
    EXPECT_EQ(record.format, DropFileFormat::BbsDev);
    EXPECT_EQ(r.commType, e.comm_type);
    EXPECT_EQ(r.descriptor, e.descriptor);
    EXPECT_EQ(r.charset, e.charset);
    EXPECT_EQ(r.localDisplay, e.local_display);
    EXPECT_EQ(record.caller.TimeLeft, e.time_left);
    EXPECT_EQ(record.caller.SecurityLevel, e.security);
    EXPECT_EQ(record.port.LocalMode, e.local);
    // A remote caller, stdio included, gets port 0 and a local one no port. An expectation without
    // a local flag would count as local here.
    EXPECT_EQ(record.port.ComPort, e.local.value_or(true) ? std::nullopt : std::optional<std::uint8_t>(0));
    EXPECT_EQ(record.caller.AnsiMode, e.ansi);
    EXPECT_EQ(record.caller.Node, e.node);
    // The texts as written, and as the door keeps them (code page 437).
    EXPECT_EQ(r.alias, "Zoë");
    EXPECT_EQ(record.caller.UserName, "Zo\x89");
    EXPECT_EQ(record.caller.BbsName, "Fizz Point");
    EXPECT_EQ(record.caller.SysopName, "Max");
    EXPECT_EQ(r.userKey, "user-7f3a");
    EXPECT_EQ(r.width, 80);
    EXPECT_EQ(r.height, 25);
    EXPECT_FALSE(r.rip);
    EXPECT_EQ(r.ctermVersion, "1.316");
    EXPECT_EQ(r.language, "en-US");
    EXPECT_EQ(r.software, "Fizzbox 2.1");
  }
}

TEST(BbsDevRecordTest, TextsTheCodePageLacksBecomeQuestionMarksAndEmptyNamesTheDefaults) {
  const BbsDevReading reading = ReadBbsDevText(BbsDev({{4, "李 smith"}, {15, ""}, {16, ""}}), kNow);
  ASSERT_TRUE(reading.record);
  // The three UTF-8 bytes of the first character become one question mark, and the name is also
  // proper-cased, so smith turns into Smith.
  EXPECT_EQ(reading.record->caller.UserName, "? Smith");
  EXPECT_EQ(reading.record->caller.BbsName, "BBS");
  EXPECT_EQ(reading.record->caller.SysopName, "Sysop");
}

// A refused file yields no record at all. Lines count from 1, and a missing line is reported under
// the number it would have had: with 18 lines present the refusal names 19. A surplus line is
// named 20, even an empty one.
TEST(BbsDevRecordTest, FilesThatBreakTheFormatAreRefusedNamingTheLineAndWhy) {
  const struct {
    const char* name;
    std::string file;
    std::size_t line;
    // The whole text is compared, including the quoted value, so rewording a message means editing
    // its rows. Types that are known but unusable, such as fossil, are worded differently from
    // unknown ones, such as telnet.
    std::string what;
  } cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF" + BbsDev(), 1, "begins with a byte-order mark"},
      {"empty file", "", 1, "is missing: the file is empty"},
      {"version 2", BbsDev({{1, "2.0"}}), 1, "version 2.0 is not one this door reads (1.x)"},
      {"not a version", BbsDev({{1, "1"}}), 1, "\"1\" is not a version number"},
      {"a line short", BbsDev({{19, "-"}}), 19, "is missing: the file has 18 lines, version 1.0 has 19"},
      {"a line over", BbsDev() + "N\r\n", 20, "is past the 19 lines of version 1.0"},
      {"an empty line over", BbsDev() + "\r\n", 20, "is past the 19 lines of version 1.0"},
      {"winserial", BbsDev({{2, "winserial"}}), 2, "communication type winserial is one this door cannot use"},
      {"uart", BbsDev({{2, "uart"}}), 2, "communication type uart is one this door cannot use"},
      {"fossil", BbsDev({{2, "fossil"}}), 2, "communication type fossil is one this door cannot use"},
      {"unknown type", BbsDev({{2, "telnet"}}), 2, "\"telnet\" is not a communication type"},
      {"type in another case", BbsDev({{2, "Socket"}}), 2, "\"Socket\" is not a communication type"},
      {"stdio with a parameter", BbsDev({{2, "stdio"}}), 3, "must be empty for a local or stdio caller"},
      {"socket without a descriptor", BbsDev({{3, ""}}), 3, "\"\" is not a descriptor number"},
      {"negative descriptor", BbsDev({{3, "-1"}}), 3, "\"-1\" is not a descriptor number"},
      {"descriptor past int", BbsDev({{3, "4294967296"}}), 3, "\"4294967296\" is not a descriptor number"},
      {"no alias", BbsDev({{4, ""}}), 4, "the caller's alias is empty"},
      {"not UTF-8", BbsDev({{4, "Zo\xEB"}}), 4, "is not UTF-8"},
      {"overlong UTF-8", BbsDev({{4, "Zo\xC0\xAF"}}), 4, "is not UTF-8"},
      {"width 0", BbsDev({{6, "0"}}), 6, "\"0\" is not a terminal size"},
      {"height not a number", BbsDev({{7, "25 rows"}}), 7, "\"25 rows\" is not a terminal size"},
      {"ANSI in lower case", BbsDev({{8, "y"}}), 8, "\"y\" is not Y or N"},
      {"RIP as a word", BbsDev({{9, "No"}}), 9, "\"No\" is not Y or N"},
      {"CTerm version", BbsDev({{10, "v1"}}), 10, "\"v1\" is not a CTerm version"},
      {"a day that is not", BbsDev({{11, "2026-02-29T00:00:00Z"}}), 11,
       "\"2026-02-29T00:00:00Z\" is not an RFC 3339 time"},
      {"a blank for T", BbsDev({{11, "2026-12-26 02:10:00Z"}}), 11,
       "\"2026-12-26 02:10:00Z\" is not an RFC 3339 time"},
      {"no zone", BbsDev({{11, "2026-12-26T02:10:00"}}), 11, "\"2026-12-26T02:10:00\" is not an RFC 3339 time"},
      {"character set", BbsDev({{12, "ISO-8859-1"}}), 12,
       "character set \"ISO-8859-1\" is one this door cannot speak (IBM437 or UTF-8)"},
      {"language", BbsDev({{13, "en_US"}}), 13, "\"en_US\" is not a BCP 47 language tag"},
      {"no language", BbsDev({{13, ""}}), 13, "\"\" is not a BCP 47 language tag"},
      {"a tab", BbsDev({{14, "Fizzbox\t2.1"}}), 14, "holds a control character"},
      {"a CR inside a line", BbsDev({{15, "Fizz\rPoint"}}), 15, "holds a control character"},
      {"a C1 control", BbsDev({{16, "Max\xC2\x85"}}), 16, "holds a control character"},
      {"blanks around a number", BbsDev({{17, " 30"}}), 17, "has blanks around its value"},
      {"access level", BbsDev({{17, "admin"}}), 17, "\"admin\" is not sysop, cosysop or a number"},
      {"node 0", BbsDev({{18, "0"}}), 18, "\"0\" is not a node number"},
      {"local display as a word", BbsDev({{19, "yes"}}), 19, "\"yes\" is not Y or N"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BbsDevReading reading = ReadBbsDevText(c.file, kNow);
    EXPECT_FALSE(reading.record);
    ASSERT_TRUE(reading.refusal);
    EXPECT_EQ(reading.refusal->line, c.line);
    EXPECT_EQ(reading.refusal->what, c.what);
  }
}

}  // namespace
}  // namespace fizz
