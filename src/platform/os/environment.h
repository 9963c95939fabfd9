/*
 * Puts variable look-ups behind an interface, so that code using it can be given another source of
 * values.
 */
#pragma once

#include <optional>
#include <string>

namespace fizz {

class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> Get(const std::string& name) const = 0;
};

class ProcessEnvironment final : public Environment {
 public:
  std::optional<std::string> Get(const std::string& name) const override;
};

}  // namespace fizz
