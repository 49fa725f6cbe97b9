#pragma once
// Run-time failures that the error handlers tell apart by number, and the
// outcome of a calculation that ends before its results are complete.
#include <cstdint>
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
  // KV-TOOL: a control string that would hold a double quote, which
  // KELVIDA.DTA cannot carry.
  kQuoteNotStorable = 93,
  // A link, FIFO, device or folder found at a name the program picks for a
  // file of its own (a temporary file, a lock file): nothing is written.
  kNotPlainFile = 94,
};

// Why a calculation stopped: what the code (and its tests) compare, where
// the text of what() is only for messages and logs.
enum class Reason : std::uint8_t {
  None,
  DivisionByZero,
  LogOfNonPositive,
  NegativeBase,  // a negative number to a non-integral power
  ZeroToNegativePower,
  BeyondSingleRange,    // an operand or result a record cannot hold
  WholeOutOfRange,      // a whole number outside -32768..32767
  UfExceedsClearance,   // target unreachable: ultrafiltration exceeds clearance
  AdjustmentTurnsBack,  // target unreachable: the adjustment turns back
  TargetOutOfRange,     // target unreachable within 0 to 300 mg/dl
  NoInterval,           // no interval between the average dialyses
  VolumeOrGeneration,   // volume or generation out of range
};

// A file, printer or arithmetic failure; `place` identifies the failing step
// for the "UNDEFINED ERROR" line (see base/places.h), `reason` says which
// arithmetic check refused when one did.
struct Failure : std::runtime_error {
  int number;
  int place;
  Reason reason;
  // The name the failure is about when it is not the one the user entered
  // (a temporary or lock file the program picked); empty otherwise.
  std::string file;
  // What the user is told beside the failure's message when the message
  // alone would not say what to mend ("cannot start lp: no such program"
  // beside PRINTER NOT READY); empty for most failures.
  std::string cause;
  Failure(int number_, int place_ = 0, const std::string& what = {}, Reason reason_ = Reason::None)
      : std::runtime_error(what.empty() ? "failure " + std::to_string(number_) : what),
        number(number_), place(place_), reason(reason_) {}
};

// A kinetic calculation that ends before its results are complete: an
// arithmetic fault, a result out of range, or a target that can never be
// reached. Not a Failure: the caller that owns the entry or screen reaction
// catches it, never the general error handling.
struct CalculationFailure : std::runtime_error {
  Reason reason;
  CalculationFailure(Reason reason_, const std::string& what)
      : std::runtime_error(what), reason(reason_) {}
};

}  // namespace kv
