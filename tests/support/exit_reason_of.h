#pragma once

#include <optional>
#include <utility>

#include "door/program_end.h"

namespace fizz::testing {

// The exit reason a call ended the program with, or nothing when it returned.
template <typename Call>
std::optional<int> ExitReasonOf(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const ExitRequest& end) {
    return end.reason;
  }
  return std::nullopt;
}

// The run-time error a call raised, or nothing when it returned.
template <typename Call>
std::optional<int> RunTimeErrorOf(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const RunTimeError& error) {
    return error.number;
  }
  return std::nullopt;
}

}  // namespace fizz::testing
