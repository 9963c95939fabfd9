/*
 * Checks the text of a BBSDEV.DRP file strictly and turns it into the door's own record.
 * ReadBbsDevText leads the way: ReadRecord settles the version and the line count, ReadFields runs
 * one parser per line into a BbsDevRecord, and DoorRecord converts that only when nothing was
 * refused. Each parser returns a Wrong, empty on success, and the first one that is set becomes
 * the refusal with its line number. The order counts: the version decides how many lines are
 * allowed, and the communication type decides what the parameter line may hold.
 */
#include "dropfile/read/bbsdev.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "dropfile/read/drop_text.h"
#include "dropfile/read/numeric_line.h"
#include "dropfile/read/rfc3339.h"
#include "dropfile/read/utf8_text.h"
#include "platform/os/ascii.h"

namespace fizz {

namespace {

constexpr std::int64_t kMsPerMinute = 60'000;
constexpr std::int64_t kLargestNode = 99;  // two characters
constexpr std::int64_t kLargestTerminalSide = 9999;
constexpr std::uint16_t kSysopLevel = 255;
constexpr std::uint16_t kCosysopLevel = 254;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What was wrong with a field; nothing when it parsed.
using Wrong = std::optional<std::string>;
// The file's lines from line 1, at [0].
using Lines = std::vector<std::string>;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The file's lines, each without its line end (CR LF or LF); a line end
// after the last line starts no line of its own.
std::vector<std::string> SplitLines(std::string_view text) {
  // "a\r\nb\n" gives "a" and "b"; "a\n\n" gives "a" and an empty second line.
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    // Without a line feed this was the last line. Going on would make end + 1 wrap to 0, remove
    // nothing and loop for ever.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// UTF-8, no control character, no blank at either end.
Wrong WellFormedField(std::string_view field) {
  const std::optional<std::u32string> chars = DecodeUtf8(field);
  if (!chars) return "is not UTF-8";
  if (std::any_of(chars->begin(), chars->end(), IsControlCharacter)) return "holds a control character";
  if (field.starts_with(' ') || field.ends_with(' ')) return "has blanks around its value";
  return std::nullopt;
}

// Decimal digits alone, held at a large value instead of wrapping.
std::optional<std::int64_t> Decimal(std::string_view text) {
  // Eighteen digits always fit in 64 bits, so the sum below cannot overflow. A longer field is
  // refused, even when its extra digits are leading zeros.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

Wrong ReadVersion(std::string_view field, int& minor) {
  // The first dot splits the field. "1" has no minor part and is refused, and so is "1.2.3", whose
  // minor part "2.3" is not all digits.
  const std::size_t dot = field.find('.');
  const std::optional<std::int64_t> major_number = Decimal(field.substr(0, dot));
  const std::optional<std::int64_t> minor_number =
      dot == std::string_view::npos ? std::nullopt : Decimal(field.substr(dot + 1));
  if (!major_number || !minor_number) return Quoted(field) + " is not a version number";
  if (*major_number != 1) return "version " + std::string(field) + " is not one this door reads (1.x)";
  // Decimal may return more than an int holds, so the minor number is capped before the cast;
  // ReadRecord only needs to know whether it is 0.
  minor = static_cast<int>(std::min<std::int64_t>(*minor_number, std::numeric_limits<int>::max()));
  return std::nullopt;
}

Wrong ReadCommType(std::string_view field, BbsDevCommType& type) {
  constexpr std::array<std::pair<std::string_view, BbsDevCommType>, 4> kUsable = {{
      {"local", BbsDevCommType::Local},
      {"stdio", BbsDevCommType::Stdio},
      {"socket", BbsDevCommType::Socket},
      {"serial", BbsDevCommType::Serial},
  }};
  for (const auto& [name, value] : kUsable) {
    // The match is exact, so "Local" or "STDIO" is refused.
    if (field == name) {
      type = value;
      return std::nullopt;
    }
  }
  // These names are recognised only to give a more telling refusal than the one for an unknown
  // word.
  for (const std::string_view name : {"winserial", "uart", "fossil"}) {
    if (field == name) return "communication type " + std::string(field) + " is one this door cannot use";
  }
  return Quoted(field) + " is not a communication type";
}

// Relies on type having been set from the line before. A socket or serial caller must give a
// number from 0 up to the largest int, so an empty field is refused for those two; for the others
// descriptor stays unset.
Wrong ReadParameter(std::string_view field, BbsDevCommType type, std::optional<int>& descriptor) {
  if (type == BbsDevCommType::Local || type == BbsDevCommType::Stdio) {
    return field.empty() ? Wrong() : Wrong("must be empty for a local or stdio caller");
  }
  const std::optional<std::int64_t> number = Decimal(field);
  if (!number || *number > std::numeric_limits<int>::max()) return Quoted(field) + " is not a descriptor number";
  descriptor = static_cast<int>(*number);
  return std::nullopt;
}

// Free text: anything well formed, empty included.
Wrong ReadText(std::string_view field, std::string& text) {
  text = field;
  return std::nullopt;
}

Wrong ReadAlias(std::string_view field, std::string& alias) {
  // The alias becomes the door's UserName, so unlike the other texts it has no fallback and may
  // not be empty.
  if (field.empty()) return "the caller's alias is empty";
  alias = field;
  return std::nullopt;
}

Wrong ReadTerminalSide(std::string_view field, int& side) {
  const std::optional<std::int64_t> number = Decimal(field);
  // Both ends of the range are allowed: 1 and 9999 pass, 0 and 10000 are refused.
  if (!number || *number < 1 || *number > kLargestTerminalSide) return Quoted(field) + " is not a terminal size";
  side = static_cast<int>(*number);
  return std::nullopt;
}

Wrong ReadYesNo(std::string_view field, bool& yes) {
  if (field != "Y" && field != "N") return Quoted(field) + " is not Y or N";
  yes = field == "Y";
  return std::nullopt;
}

// Digits with dots between them ("1.316"), or nothing known.
Wrong ReadCtermVersion(std::string_view field, std::string& version) {
  const bool digits_and_dots = std::all_of(field.begin(), field.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
  // An empty field passes and leaves the version empty. The dot tests refuse what the character
  // test lets through, such as ".", "1." and "1..3".
  if (!field.empty() && (!digits_and_dots || field.front() == '.' || field.back() == '.' ||
                         field.find("..") != std::string_view::npos)) {
    return Quoted(field) + " is not a CTerm version";
  }
  version = field;
  return std::nullopt;
}

Wrong ReadLogoff(std::string_view field, std::optional<std::int64_t>& logoff) {
  // No time given is not an error: logoff stays unset, and MinutesUntilLogoff then grants the
  // largest count.
  if (field.empty()) return std::nullopt;
  logoff = Rfc3339UtcMs(field);
  if (!logoff) return Quoted(field) + " is not an RFC 3339 time";
  return std::nullopt;
}

// IANA names match in any letter case; IBM437 and UTF-8 with their aliases.
Wrong ReadCharset(std::string_view field, DropFileCharset& charset) {
  const std::string name = AsciiUpper(field);
  if (name == "IBM437" || name == "CP437" || name == "437" || name == "CSPC8CODEPAGE437") {
    charset = DropFileCharset::Cp437;
  } else if (name == "UTF-8" || name == "CSUTF8") {
    charset = DropFileCharset::Utf8;
  } else {
    return "character set " + Quoted(field) + " is one this door cannot speak (IBM437 or UTF-8)";
  }
  return std::nullopt;
}

bool IsAlphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A BCP 47 tag's shape: subtags of 1 to 8 letters and digits joined by "-",
// the first of letters ("en", "de-CH", "x-klingon", "und").
Wrong ReadLanguage(std::string_view field, std::string& language) {
  bool well_formed = !field.empty();
  std::size_t first = 0;
  // The <= lets the loop run once more when the tag ends in "-": for "en-" the second subtag
  // starts at 3, the size, comes out empty and refuses the tag. "de-CH" takes subtags at 0 and 3,
  // then first is 6, past its size of 5, and the loop ends.
  for (std::size_t subtag = 0; well_formed && first <= field.size(); ++subtag) {
    const std::size_t end = std::min(field.find('-', first), field.size());
    const std::string_view part = field.substr(first, end - first);
    well_formed = !part.empty() && part.size() <= 8 && std::all_of(part.begin(), part.end(), IsAlphanumeric) &&
                  (subtag > 0 || std::all_of(part.begin(), part.end(), IsLetter));
    first = end + 1;
  }
  if (!well_formed) return Quoted(field) + " is not a BCP 47 language tag";
  language = field;
  return std::nullopt;
}

Wrong ReadAccessLevel(std::string_view field, std::uint16_t& level) {
  if (field == "sysop") {
    level = kSysopLevel;
  } else if (field == "cosysop") {
    level = kCosysopLevel;
  } else {
    // Decimal takes no sign, so the minus is cut off first and put back for CappedSecurity. A
    // negative level is therefore capped rather than refused, while "-" alone leaves no digits and
    // is refused.
    const bool negative = field.starts_with('-');
    const std::optional<std::int64_t> number = Decimal(negative ? field.substr(1) : field);
    if (!number) return Quoted(field) + " is not sysop, cosysop or a number";
    level = CappedSecurity(negative ? -*number : *number);
  }
  return std::nullopt;
}

Wrong ReadNode(std::string_view field, std::int64_t& node) {
  const std::optional<std::int64_t> number = Decimal(field);
  // Any number from 1 up is accepted here; NodeFrom later leaves out one too large for the door.
  if (!number || *number < 1) return Quoted(field) + " is not a node number";
  node = *number;
  return std::nullopt;
}

// Each line's record field, in order; the first line that is wrong refuses
// the file.
std::optional<DropFileRefusal> ReadFields(const Lines& line, BbsDevRecord& r) {
  // Lines 2 to 19; line 1, the version, is read first.
  const std::array<Wrong (*)(const Lines&, BbsDevRecord&), kBbsDevLines - 1> kFields = {{
      [](const Lines& l, BbsDevRecord& rec) { return ReadCommType(l[1], rec.commType); },
      [](const Lines& l, BbsDevRecord& rec) { return ReadParameter(l[2], rec.commType, rec.descriptor); },
      [](const Lines& l, BbsDevRecord& rec) { return ReadAlias(l[3], rec.alias); },
      [](const Lines& l, BbsDevRecord& rec) { return ReadText(l[4], rec.userKey); },
      [](const Lines& l, BbsDevRecord& rec) { return ReadTerminalSide(l[5], rec.width); },
      [](const Lines& l, BbsDevRecord& rec) { return ReadTerminalSide(l[6], rec.height); },
      [](const Lines& l, BbsDevRecord& rec) { return ReadYesNo(l[7], rec.ansi); },
      [](const Lines& l, BbsDevRecord& rec) { return ReadYesNo(l[8], rec.rip); },
      [](const Lines& l, BbsDevRecord& rec) { return ReadCtermVersion(l[9], rec.ctermVersion); },
      [](const Lines& l, BbsDevRecord& rec) { return ReadLogoff(l[10], rec.logoffUtcMs); },
      [](const Lines& l, BbsDevRecord& rec) { return ReadCharset(l[11], rec.charset); },
      [](const Lines& l, BbsDevRecord& rec) { return ReadLanguage(l[12], rec.language); },
      [](const Lines& l, BbsDevRecord& rec) { return ReadText(l[13], rec.software); },
      [](const Lines& l, BbsDevRecord& rec) { return ReadText(l[14], rec.boardName); },
      [](const Lines& l, BbsDevRecord& rec) { return ReadText(l[15], rec.sysopAlias); },
      [](const Lines& l, BbsDevRecord& rec) { return ReadAccessLevel(l[16], rec.accessLevel); },
      [](const Lines& l, BbsDevRecord& rec) { return ReadNode(l[17], rec.node); },
      [](const Lines& l, BbsDevRecord& rec) { return ReadYesNo(l[18], rec.localDisplay); },
  }};
  for (std::size_t n = 2; n <= kBbsDevLines; ++n) {
    // This check comes first, so the parsers and DoorRecord can count on valid UTF-8 without
    // blanks at the ends.
    Wrong wrong = WellFormedField(line[n - 1]);
    if (!wrong) wrong = kFields[n - 2](line, r);
    if (wrong) return DropFileRefusal{n, *wrong};
  }
  return std::nullopt;
}

// The lines' record, or the first line that is wrong: the byte-order mark,
// the version, then the count of lines the version has, then each field.
std::optional<DropFileRefusal> ReadRecord(std::string_view text, BbsDevRecord& record) {
  // The mark is valid UTF-8 and would otherwise be refused as part of a bad version number, which
  // hides the real cause.
  if (text.starts_with(kByteOrderMark)) return DropFileRefusal{1, "begins with a byte-order mark"};
  const std::vector<std::string> lines = SplitLines(text);
  if (lines.empty()) return DropFileRefusal{1, "is missing: the file is empty"};
  Wrong wrong = WellFormedField(lines[0]);
  if (!wrong) wrong = ReadVersion(lines[0], record.minorVersion);
  if (wrong) return DropFileRefusal{1, *wrong};
  if (lines.size() < kBbsDevLines) {
    return DropFileRefusal{lines.size() + 1, "is missing: the file has " + std::to_string(lines.size()) +
                                                 " lines, version 1.0 has 19"};
  }
  // A later 1.x adds lines after the nineteen; 1.0 has no more.
  if (record.minorVersion == 0 && lines.size() > kBbsDevLines) {
    return DropFileRefusal{kBbsDevLines + 1, "is past the 19 lines of version 1.0"};
  }
  return ReadFields(lines, record);
}

// The fields of an accepted record have already been decoded once by WellFormedField, so the empty
// fallback is not expected to be used.
std::string Cp437Field(std::string_view utf8) { return Cp437Text(DecodeUtf8(utf8).value_or(U"")); }

std::optional<std::string> NodeFrom(std::int64_t node) {
  // Without a node in the record, SetCaller keeps the LineNumber the door already had; the file is
  // not refused for it.
  if (node > kLargestNode) return std::nullopt;
  return std::to_string(node);
}

// The caller and the port as the door keeps them: the alias is the caller's
// name, the board's name for the farewell, texts in code page 437.
DropFileRecord DoorRecord(const BbsDevRecord& r, std::int64_t now_utc_ms) {
  DropFileRecord record;
  record.format = DropFileFormat::BbsDev;
  CallerRecord& c = record.caller;
  c.UserName = KeptName(Cp437Field(r.alias));
  // None of the file's fields holds a location, so this text is fixed.
  c.UserLocation = "Unknown";
  c.BbsName = r.boardName.empty() ? "BBS" : Cp437Field(r.boardName);
  c.SysopName = r.sysopAlias.empty() ? "Sysop" : KeptText(Cp437Field(r.sysopAlias));
  c.SecurityLevel = r.accessLevel;
  c.AnsiMode = r.ansi ? 1 : 0;
  c.TimeLeft = MinutesUntilLogoff(r.logoffUtcMs, now_utc_ms);
  c.Node = NodeFrom(r.node);
  const bool local = r.commType == BbsDevCommType::Local;
  record.port.LocalMode = local;
  // Set for any remote caller, whatever the type. For a local one it stays unset, and SetPort then
  // leaves the door's ComPort alone.
  if (!local) record.port.ComPort = 0;
  // The whole record goes along because SetBbsDevLine still needs the descriptor, the character
  // set and the local display.
  record.bbsdev = r;
  return record;
}

}  // namespace

// Gives whole minutes, rounded down: 90,000 ms left is 1 minute and 59,999 ms is 0. A time already
// past is 0, and no time at all is the cap of 32,767.
std::int16_t MinutesUntilLogoff(std::optional<std::int64_t> logoff_utc_ms, std::int64_t now_utc_ms) {
  constexpr std::int64_t kLongest = std::numeric_limits<std::int16_t>::max();
  if (!logoff_utc_ms) return kLongest;
  const std::int64_t left_ms = *logoff_utc_ms - now_utc_ms;
  if (left_ms <= 0) return 0;
  // The cap has to be applied before the cast, or a logoff weeks away would wrap in 16 bits.
  return static_cast<std::int16_t>(std::min(left_ms / kMsPerMinute, kLongest));
}

// The reading ends with either a refusal or a record. Fields parsed before a refusal stay in the
// local record and are dropped with it.
BbsDevReading ReadBbsDevText(std::string_view text, std::int64_t now_utc_ms) {
  BbsDevRecord fields;
  BbsDevReading reading;
  reading.refusal = ReadRecord(text, fields);
  if (!reading.refusal) reading.record = DoorRecord(fields, now_utc_ms);
  return reading;
}

}  // namespace fizz
