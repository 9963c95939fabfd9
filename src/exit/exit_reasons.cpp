#include "exit/exit_reasons.h"

#include <array>

#include "common/game_output.h"
#include "door/pc_colours.h"

namespace fizz {

namespace {

struct ExitReasonRow {
  std::int16_t code = 0;
  std::string_view log_name;
  std::array<std::string_view, 2> message;  // lines written whole; empty lines are not written
};

// The exit reasons the kit and the game raise. Code 0 shows the farewell
// instead of a message; 10 is logged by its number, as it always was.
constexpr std::array<ExitReasonRow, 13> kExitReasons = {{
    {0, "Normal Termination", {}},
    {1, "Carrier Lost", {"Carrier lost.  Returning to BBS."}},
    {2, "Time Limit Exceeded", {"Time limit exceeded.  Returning to BBS."}},
    {3, "User Inactivity Timeout", {"Inactivty for 5 Minutes.  User inactivity timeout."}},
    {4, "Cannot Find Dorinfo1.def", {"DORINFO1.DEF file not found.  Check COMMAND Line."}},
    {5, "Cannot Find ExitInfo.Bbs", {"EXITINFO.BBS file not found."}},
    {6, "Directory Change/Read Error", {"Directory read/change error"}},
    {7, "CTS Timeout", {"CTS - Clear To Send Error/Time Out"}},
    {8, "Forced Exit via RAXIT Semaphore", {"RAXIT Semaphore forced Exit"}},
    {9, "Cannot Find Door.Sys", {"DOOR.SYS file not found.  Check COMMAND line / CFG File."}},
    {10, "10", {"Error in your COMMAND line.  Config file not found.", "More details are in the DOC files."}},
    // No caller can be reached to read a message.
    {11, "No Caller Line", {}},
    // The caller has seen the file-sharing message.
    {12, "File Not Available", {}},
}};

const ExitReasonRow* FindReason(int code) {
  for (const ExitReasonRow& row : kExitReasons) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

// Each row is erased to its end, so the farewell drawn over a screen leaves
// none of it beside its lines.
void ShowFarewell(GameOutput& out, std::string_view bbs_name) {
  out.backColor = kBlack;
  out.textColor = kLightGreen;
  out.GameWriteRowLn(" ");
  out.GameWriteRowLn("  ");
  out.GameWriteRowLn("                   - Thanks for using The Fizzwell Stand -");
  out.GameWriteRowLn(" ");
  out.textColor = kYellow;
  out.GameWrite("Now Returning to ");
  out.textColor = kWhite;
  out.GameWrite(bbs_name);
  out.textColor = kYellow;
  out.GameWriteRow("..");
}

}  // namespace

std::string ExitReasonName(std::int16_t reason) {
  if (const ExitReasonRow* row = FindReason(reason)) return std::string(row->log_name);
  return std::to_string(reason);
}

void ShowExitMessage(GameOutput& out, std::uint8_t reason, std::string_view bbs_name) {
  if (reason == 0) {
    ShowFarewell(out, bbs_name);
    return;
  }
  const ExitReasonRow* row = FindReason(reason);
  if (row == nullptr) return;
  for (std::string_view line : row->message) {
    if (!line.empty()) out.GameWriteLn(line);
  }
}

}  // namespace fizz
