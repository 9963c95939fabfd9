#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/check.h"

namespace fizz {

// The check's report as it is written: fields, then the problems and
// warnings in the order the visit would meet them.
class CheckWriter {
 public:
  void Line(std::string_view text) { text_ += std::string(text) + "\n"; }
  void Field(std::string_view label, std::string_view value) {
    std::string padded(label);
    padded.resize(12, ' ');
    Line(padded + std::string(value));
  }
  // The first problem met is the one the visit would end with: its code is
  // the check's.
  void Problem(std::string_view text, int exit_code) {
    problems_.emplace_back(text);
    if (exit_code_ == 0) exit_code_ = exit_code == 0 ? 1 : exit_code;
  }
  // Something the visit gets past that the sysop should mend all the same.
  void Warning(std::string_view text) { warnings_.emplace_back(text); }
  bool Ended() const { return exit_code_ != 0; }
  CheckReport Done() {
    for (const std::string& warning : warnings_) Field("Warning:", warning);
    for (const std::string& problem : problems_) Field("Problem:", problem);
    Line(exit_code_ == 0 ? "A visit would start."
                         : "A visit would end with exit code " + std::to_string(exit_code_) + ".");
    return {text_, exit_code_, problems_};
  }

 private:
  std::string text_;
  std::vector<std::string> problems_;
  std::vector<std::string> warnings_;
  int exit_code_ = 0;
};

}  // namespace fizz
