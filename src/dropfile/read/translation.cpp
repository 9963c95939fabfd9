#include "dropfile/read/translation.h"

#include <array>
#include <span>

#include "dropfile/read/numeric_line.h"
#include "platform/os/ascii.h"

namespace fizz {

namespace {

enum class Conversion {
  AsRead,
  ComNumber,    // "COM", the line, ":"
  ComName,      // the line, ":" (it holds the COM name already)
  TruthWord,    // "GR" for a true value as writers spell it, else "NG"
  AnsiWord,     // "GR" for "ANSI", else "NG"
  One,          // "GR" for "1", else "NG"
  Seconds,      // seconds left, in whole minutes
  SpeedOrKb,    // "0" for a local logon ("KB" in it), else the speed
};

struct SourceLine {
  std::size_t line;
  std::string TranslationValues::*value;
  Conversion conversion;
};

struct SourceFormat {
  DropFileType type;
  std::string_view name;
  std::size_t lines;  // read from the top; later lines are not read
  std::span<const SourceLine> fields;
};

using V = TranslationValues;
using C = Conversion;

constexpr SourceLine kSfDoors[] = {
    {2, &V::name, C::AsRead},       {5, &V::speed, C::AsRead},    {6, &V::port, C::ComNumber},
    {7, &V::minutes, C::AsRead},    {10, &V::graphics, C::TruthWord}, {11, &V::security, C::AsRead},
    {32, &V::city, C::AsRead},
};
constexpr SourceLine kCurrUser[] = {
    {1, &V::name, C::AsRead},     {2, &V::security, C::AsRead}, {5, &V::city, C::AsRead},
    {6, &V::port, C::ComNumber},  {7, &V::speed, C::AsRead},    {13, &V::minutes, C::AsRead},
    {14, &V::graphics, C::AnsiWord},
};
constexpr SourceLine kCallInfo[] = {
    {1, &V::name, C::AsRead},     {3, &V::city, C::AsRead},   {4, &V::security, C::AsRead},
    {5, &V::minutes, C::AsRead},  {29, &V::port, C::ComName}, {31, &V::speed, C::AsRead},
    {32, &V::graphics, C::TruthWord},
};
constexpr SourceLine kChainTxt[] = {
    {2, &V::name, C::AsRead},        {11, &V::security, C::AsRead}, {14, &V::graphics, C::One},
    {16, &V::minutes, C::Seconds},   {20, &V::speed, C::SpeedOrKb}, {21, &V::port, C::ComNumber},
};

constexpr std::array<SourceFormat, 4> kFormats = {{
    {DropFileType::SfDoors, "SFDOORS.DAT", 32, kSfDoors},
    {DropFileType::CurrUser, "CURRUSER.BBS", 14, kCurrUser},
    {DropFileType::CallInfo, "CALLINFO.BBS", 36, kCallInfo},
    {DropFileType::ChainTxt, "CHAIN.TXT", 23, kChainTxt},
}};

const SourceFormat* FormatOf(DropFileType type) {
  for (const SourceFormat& format : kFormats) {
    if (format.type == type) return &format;
  }
  return nullptr;
}

std::string Graphics(bool on) { return on ? "GR" : "NG"; }

// Writers spell truth as TRUE, True, 1 or Y.
bool TruthValue(std::string_view line) {
  const std::string upper = AsciiUpper(line);
  return upper == "TRUE" || upper == "1" || upper == "Y";
}

// CHAIN.TXT's own writer puts the seconds 8 wide with ".00" after them, so
// the whole number before the point counts. A line that is no number goes
// on as it is, so the DOOR.SYS reader keeps the default minutes for it.
std::string MinutesFromSeconds(std::string_view line) {
  const std::optional<std::int64_t> seconds = DropNumber(TrimBlanks(line.substr(0, line.find('.'))));
  return seconds ? std::to_string(*seconds / 60) : std::string(line);
}

std::string Converted(Conversion conversion, const std::string& line) {
  switch (conversion) {
    case C::AsRead:
      return line;
    case C::ComNumber:
      return "COM" + line + ":";
    case C::ComName:
      return line + ":";
    case C::TruthWord:
      return Graphics(TruthValue(line));
    case C::AnsiWord:
      return Graphics(AsciiUpper(line) == "ANSI");
    case C::One:
      return Graphics(line == "1");
    case C::Seconds:
      return MinutesFromSeconds(line);
    case C::SpeedOrKb:
      return line.find("KB") != std::string::npos ? "0" : line;
  }
  return line;
}

}  // namespace

std::string_view TranslationSourceName(DropFileType type) {
  const SourceFormat* format = FormatOf(type);
  return format == nullptr ? std::string_view() : format->name;
}

std::size_t TranslationSourceLines(DropFileType type) {
  const SourceFormat* format = FormatOf(type);
  return format == nullptr ? 0 : format->lines;
}

TranslationValues TranslationRecord(DropFileType type, const DropLines& source) {
  TranslationValues work;
  for (const SourceLine& field : FormatOf(type)->fields) {
    work.*field.value = Converted(field.conversion, source.line[field.line]);
  }
  return work;
}

std::vector<std::string> DoorSysLines(const TranslationValues& work, std::string_view config_name) {
  std::vector<std::string> lines(31, " ");
  const auto set = [&](std::size_t line, std::string_view text) { lines[line - 1] = std::string(text); };
  set(1, work.port);
  set(2, work.speed);
  set(3, "8");
  set(4, config_name);
  set(5, work.speed);
  set(10, work.name);
  set(11, work.city);
  set(15, work.security);
  set(19, work.minutes);
  set(20, work.graphics);
  return lines;
}

}  // namespace fizz
