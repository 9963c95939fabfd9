/*
 * Looks up process variables, keeping one set to nothing apart from one not set.
 */
#include "platform/os/environment.h"

#include <cstdlib>

namespace fizz {

std::optional<std::string> ProcessEnvironment::Get(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace fizz
