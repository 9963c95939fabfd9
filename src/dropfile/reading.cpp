/*
 * Maps the outcome of a directory check to the end a reading stops at, handing it back as a value
 * instead of throwing it.
 */
#include "dropfile/reading.h"

namespace fizz {

std::optional<ReadingEnd> EndOf(const DirCheck& check) {
  switch (check.outcome) {
    case DirCheck::Outcome::Entered:
      return std::nullopt;
    case DirCheck::Outcome::NoCurrentDirectory:
      return ExitRequest{exit_reason::kDirectoryError};
    case DirCheck::Outcome::CannotEnter:
      return DirectoryError{check.dir};
  }
  return std::nullopt;
}

}  // namespace fizz
