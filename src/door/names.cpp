#include <optional>
#include <string>
#include <string_view>

#include "door/door.h"
#include "door/pc_colours.h"
#include "door/program_end.h"
#include "platform/files.h"

namespace fizz {

namespace {

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

}  // namespace

bool Door::FileExists(std::string_view name) {
  return files::SearchExists(name.substr(0, 79));
}

std::string Door::ProperCase(std::string_view s) {
  std::string proper(s);
  for (std::size_t i = 0; i < proper.size(); ++i) {
    char& ch = proper[i];
    const bool starts_word = i == 0 || s[i - 1] == ' ' || s[i - 1] == '-';
    if (starts_word && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (!starts_word && ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return proper;
}

// Makes sure the directory can be entered, and gives it with one trailing
// backslash in place of the one trailing separator it may already have; the
// file layer takes either separator. An empty path is the current directory
// and gives a lone backslash.
std::string Door::CheckDir(std::string_view path) {
  std::string dir(path);
  if (!dir.empty() && IsSeparator(dir.back())) dir.pop_back();
  const std::optional<std::string> current = files::CurrentDirectory();
  if (!current) EndProgram(exit_reason::kDirectoryError);
  if (!files::ChangeDirectory(dir)) DirError(dir);
  files::ChangeDirectory(*current);
  return dir + "\\";
}

void Door::DirError(std::string_view path) {
  DoorWriteLn(kBlack, kWhite, 0, "A Directory Change error has occured trying to locate");
  DoorWriteLn(kBlack, kLightGreen, 0, path);
  EndProgram(exit_reason::kDirectoryError);
}

}  // namespace fizz
