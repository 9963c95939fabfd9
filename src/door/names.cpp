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

std::string Door::ProperCase(std::string_view s) { return AsciiProperCase(s); }

char PathSeparatorOf(std::string_view path) {
  return path.find('\\') != std::string_view::npos && path.find('/') == std::string_view::npos ? '\\' : '/';
}

// Makes sure the directory can be entered, and gives it with one trailing
// separator in place of the one it may already have: a backslash for a DOS
// path, a slash otherwise, so names built on it read as the sysop wrote the
// directory. The file layer takes either. An empty path is the current
// directory and gives a lone backslash.
DirCheck CheckDirectory(std::string_view path) {
  if (path.empty()) return {.dir = "\\"};
  std::string dir(path);
  if (IsSeparator(dir.back())) dir.pop_back();
  const std::optional<std::string> current = files::CurrentDirectory();
  if (!current) return {.dir = "", .outcome = DirCheck::Outcome::NoCurrentDirectory};
  if (!files::ChangeDirectory(dir)) return {.dir = dir, .outcome = DirCheck::Outcome::CannotEnter};
  files::ChangeDirectory(*current);
  return {.dir = dir + PathSeparatorOf(path)};
}

std::string Door::CheckDir(std::string_view path) {
  const DirCheck check = CheckDirectory(path);
  if (check.outcome == DirCheck::Outcome::NoCurrentDirectory) EndProgram(exit_reason::kDirectoryError);
  if (check.outcome == DirCheck::Outcome::CannotEnter) DirError(check.dir);
  return check.dir;
}

void Door::DirError(std::string_view path) {
  DoorWriteLn(kBlack, kWhite, 0, "A Directory Change error has occured trying to locate");
  DoorWriteLn(kBlack, kLightGreen, 0, path);
  throw ExitRequest{exit_reason::kDirectoryError, DirErrorDetail(path)};
}

}  // namespace fizz
