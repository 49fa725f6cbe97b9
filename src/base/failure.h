#pragma once
// Run-time failures that the error handlers tell apart by number.
#include <stdexcept>
#include <string>

namespace kv {

// Failure numbers shared by both programs.
enum FailureNo : int {
  kIllegalCall = 5,
  kOverflow = 6,
  kSubscript = 9,
  kDivisionByZero = 11,
  kStringTooLong = 15,
  kDeviceTimeout = 24,
  kDeviceFault = 25,
  kFileNotFound = 53,
  kFileAlreadyOpen = 55,
  kInputPastEnd = 62,
  kBadRecordNumber = 63,
  kDiskFull = 61,
  kFileAlreadyExists = 58,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kPathFileAccess = 75,
  kPathNotFound = 76,
};

// A file, printer or arithmetic failure; `place` identifies the failing step
// for the "UNDEFINED ERROR" line.
struct Failure : std::runtime_error {
  int number;
  int place;
  Failure(int number_, int place_ = 0, const std::string& what = {})
      : std::runtime_error(what.empty() ? "failure " + std::to_string(number_) : what),
        number(number_), place(place_) {}
};

}  // namespace kv
