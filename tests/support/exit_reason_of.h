#pragma once

#include <optional>
#include <utility>

#include "door/program_end.h"

namespace fizz::testing {

// What a call threw of the given kind, or nothing when it returned.
template <typename Thrown, typename Call>
std::optional<Thrown> ThrownBy(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const Thrown& thrown) {
    return thrown;
  }
  return std::nullopt;
}

// The exit reason a call ended the program with, or nothing when it returned.
template <typename Call>
std::optional<int> ExitReasonOf(Call&& call) {
  const std::optional<ExitRequest> end = ThrownBy<ExitRequest>(std::forward<Call>(call));
  return end ? std::optional<int>(end->reason) : std::nullopt;
}

// The run-time error a call raised, or nothing when it returned.
template <typename Call>
std::optional<int> RunTimeErrorOf(Call&& call) {
  const std::optional<RunTimeError> error = ThrownBy<RunTimeError>(std::forward<Call>(call));
  return error ? std::optional<int>(error->number) : std::nullopt;
}

}  // namespace fizz::testing
