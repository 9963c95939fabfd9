#include "game/source_files.h"

namespace fizz {

namespace {

// The source files in a fixed order. A sysop's logged address names a file
// by its place here, so a renamed file keeps its place under its new name,
// and new files go at the end.
constexpr std::string_view kSourceFiles[] = {
    "main.cpp",
    "game/entry.cpp",
    "game/menu.cpp",
    "game/screens.cpp",
    "game/season.cpp",
    "game/weather.cpp",
    "game/supplies.cpp",
    "game/sales.cpp",
    "game/news.cpp",
    "exit/exit_reasons.cpp",
    "door/error_log.cpp",
    "door/debug_log.cpp",
    "exit/game_exit.cpp",
    "door/run_visit.cpp",
    "dropfile/detect_drop_file.cpp",
    "dropfile/get_dorinfo.cpp",
    "dropfile/read/numeric_line.cpp",
    "scores/high_score_file.cpp",
    "scores/ranking.cpp",
    "scores/table_display.cpp",
    "scores/bulletins.cpp",
    "scores/table_lock.cpp",
    "door/show_file.cpp",
    "dropfile/drop_lines.cpp",
    "dropfile/translations.cpp",
    "dropfile/dorinfo.cpp",
    "dropfile/multi_node.cpp",
    "dropfile/door32.cpp",
    "game/check.cpp",
    "dropfile/bbsdev.cpp",
};

}  // namespace

std::uint16_t SourceFileNumber(std::string_view path) {
  std::uint16_t number = 1;
  for (std::string_view file : kSourceFiles) {
    if (path.ends_with(file)) return number;
    ++number;
  }
  return 0;
}

}  // namespace fizz
