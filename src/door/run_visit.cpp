#include "door/run_visit.h"

#include <ios>
#include <new>
#include <source_location>
#include <stdexcept>
#include <string>

#include "door/door.h"
#include "door/error_log.h"
#include "platform/os/files.h"

namespace fizz {

namespace {

constexpr std::int16_t kNotEnoughMemory = 203;
constexpr std::int16_t kRangeCheck = 201;
constexpr std::int16_t kFloatingPointOverflow = 205;
constexpr std::int16_t kFloatingPointUnderflow = 206;
constexpr std::int16_t kUnknownFailure = 255;

void RecordExit(Door& door, const ExitRequest& request) {
  door.ExitCode = request.reason;
  door.ErrorAddr.reset();
  door.ExitDetail = request.detail;
}

void RecordRunTimeError(Door& door, std::int16_t number, FaultAddress address, const std::string& detail = "") {
  door.ExitCode = number;
  door.ErrorAddr = address;
  door.ExitDetail = detail;
}

// Turns whatever ended the program into the recorded exit code and fault
// address, as the run time would have. A library failure has no place of its
// own, so its address is the line here that caught it.
template <class Step>
void Guarded(Door& door, const SourceFileNumbering& file_number, const Step& step) {
  try {
    step();
  } catch (const ExitRequest& request) {
    RecordExit(door, request);
  } catch (const RunTimeError& error) {
    RecordRunTimeError(door, error.number, FaultAt(error.where, file_number), error.detail);
  } catch (const std::exception& failure) {
    RecordRunTimeError(door, RunTimeErrorNumber(failure),
                       FaultAt(std::source_location::current(), file_number));
  } catch (...) {
    RecordRunTimeError(door, kUnknownFailure, FaultAt(std::source_location::current(), file_number));
  }
}

// A run-time error that no exit procedure took care of: the run time's own
// one-line report on DOS standard output. The program is ending whatever
// happens here, so a failure to report is let go.
void ReportUnhandledError(Door& door) {
  if (!door.ErrorAddr) return;
  try {
    door.DosWrite("Runtime error " + std::to_string(door.ExitCode) + " at " +
                  HexWord(door.ErrorAddr->segment) + ":" + HexWord(door.ErrorAddr->offset) + ".\r\n");
  } catch (...) {
  }
}

}  // namespace

std::int16_t RunTimeErrorNumber(const std::exception& failure) {
  if (dynamic_cast<const std::bad_alloc*>(&failure)) return kNotEnoughMemory;
  if (dynamic_cast<const std::ios_base::failure*>(&failure)) return files::kDiskReadError;
  if (dynamic_cast<const std::invalid_argument*>(&failure)) return files::kBadNumericFormat;
  if (dynamic_cast<const std::out_of_range*>(&failure) || dynamic_cast<const std::length_error*>(&failure) ||
      dynamic_cast<const std::range_error*>(&failure)) {
    return kRangeCheck;
  }
  if (dynamic_cast<const std::overflow_error*>(&failure)) return kFloatingPointOverflow;
  if (dynamic_cast<const std::underflow_error*>(&failure)) return kFloatingPointUnderflow;
  return kUnknownFailure;
}

int RunVisit(Door& door, const SourceFileNumbering& file_number,
             const std::function<void()>& visit) {
  Guarded(door, file_number, visit);
  door.Ending = true;
  Guarded(door, file_number, [&door] { door.DoorExit(); });
  ReportUnhandledError(door);
  return door.ExitCode & 0xFF;
}

}  // namespace fizz
