#pragma once

#include <string>
#include <string_view>

#include "scores/high_score_table.h"

namespace fizz {

class GameOutput;

// The 17-character form of a money line in the high-score file:
// " 1.2345000000E+02", a minus sign in place of the space when negative.
std::string ScientificMoney(Cents money);

// The whole high-score file: ten money lines, ten names, ten dates and the
// table month, each ended by CR LF.
std::string HighScoreFileText(const HighScoreTable& table);

enum class BulletinStyle { Plain, Ansi };

// One bulletin page of the table, 18 lines ended by CR LF.
std::string BulletinText(const HighScoreTable& table, BulletinStyle style);

// Replaces a file whole (a temporary file renamed over it), retrying the
// creation as every guarded open does; message_name is the name the failure
// message shows. A failed write is a run-time error, not a retry. Every node
// rewrites these files (the table, the bulletins), so one made in a
// group-writable directory is group-writable.
void ReplaceUnderShareCheck(GameOutput& out, std::string_view file, std::string_view message_name,
                            std::string_view content);

}  // namespace fizz
