#include <optional>
#include <string>
#include <string_view>

#include "door/door.h"
#include "door/pc_colours.h"
#include "door/program_end.h"
#include "platform/os/ascii.h"
#include "platform/os/files.h"

namespace fizz {

namespace {

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

}  // namespace

// Any length: drop directories on Unix are long absolute paths.
bool Door::FileExists(std::string_view name) { return files::SearchExists(name); }

std::string Door::ProperCase(std::string_view s) {
  std::string proper(s);
  for (std::size_t i = 0; i < proper.size(); ++i) {
    const bool starts_word = i == 0 || s[i - 1] == ' ' || s[i - 1] == '-';
    proper[i] = starts_word ? AsciiUpper(proper[i]) : AsciiLower(proper[i]);
  }
  return proper;
}

char PathSeparatorOf(std::string_view path) {
  return path.find('\\') != std::string_view::npos && path.find('/') == std::string_view::npos ? '\\' : '/';
}

// Makes sure the directory can be entered, and gives it with one trailing
// separator in place of the one it may already have: a backslash for a DOS
// path, a slash otherwise, so names built on it read as the sysop wrote the
// directory. The file layer takes either. An empty path is the current
// directory and gives a lone backslash.
std::string Door::CheckDir(std::string_view path) {
  if (path.empty()) return "\\";
  std::string dir(path);
  if (IsSeparator(dir.back())) dir.pop_back();
  const std::optional<std::string> current = files::CurrentDirectory();
  if (!current) EndProgram(exit_reason::kDirectoryError);
  if (!files::ChangeDirectory(dir)) DirError(dir);
  files::ChangeDirectory(*current);
  return dir + PathSeparatorOf(path);
}

void Door::DirError(std::string_view path) {
  DoorWriteLn(kBlack, kWhite, 0, "A Directory Change error has occured trying to locate");
  DoorWriteLn(kBlack, kLightGreen, 0, path);
  EndProgram(exit_reason::kDirectoryError);
}

}  // namespace fizz
