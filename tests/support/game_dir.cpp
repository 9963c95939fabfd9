/*
 * Builds the text files a game directory needs and lays them out in a scratch directory. The line
 * helpers join and split text; the configuration and drop file are made from them, and GameDir
 * writes both beside copies of the shipped data.
 */
#include "support/game_dir.h"

#include <filesystem>

namespace fizz::testing {

std::string DosLines(const std::vector<std::string>& lines, std::string_view end) {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(end);
  return text;
}

std::vector<std::string> SplitDosLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  // Keeps a last line without CR LF; text ending in CR LF adds no empty line, so "a\r\n" gives
  // just "a".
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string> LinesWith(std::size_t count, const std::map<std::size_t, std::string>& text) {
  std::vector<std::string> lines(count);
  // Keys must lie from 1 to count, as the index is unchecked.
  for (const auto& [line, value] : text) lines[line - 1] = value;
  return lines;
}

std::string Config(const std::string& drop_file_dir) {
  return DosLines({"1", drop_file_dir, "DOOR.SYS", "BULLETIN.TXT", "BULLETIN.ANS"});
}

std::string DoorSys(const std::string& port) {
  return DosLines({port, "38400", "8", "1", "38400", "Y", "Y", "Y", "Y", "JANE DOE", "Springfield",
                   "000-000-0000", "000-000-0000", " ", "100", "1", "02-26-92", "3600", "60",
                   "GR", "25"});
}

std::string LargeScreenFile(std::size_t bytes, const std::string& marker) {
  std::string file;
  // Each line takes 99 bytes, so asking for 100 gives two lines, 198 bytes, before the marker.
  for (int line = 0; file.size() < bytes; ++line) {
    file += "\x1b[1;3" + std::to_string(line % 8) + "m" + std::string(90, static_cast<char>('a' + line % 26)) + "\r\n";
  }
  return file + marker + "\r\n";
}

GameDir::GameDir(const std::string& port) {
  const std::filesystem::path data = std::filesystem::path(FIZZ_SOURCE_DIR) / "data";
  for (const char* name :
       {"!FIZZ11a.ASC", "!fizz11c.asc", "!FIZZ11b.ASC", "!fizz11.dat", "!FIZZ10.DAT"}) {
    // Throws if a data file is missing, so the fixture never starts half filled.
    std::filesystem::copy_file(data / name, dir.path() / name);
  }
  dir.Write("fizzwell.cfg", Config("."));
  dir.Write("DOOR.SYS", DoorSys(port));
}

}  // namespace fizz::testing
