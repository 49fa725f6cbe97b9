#pragma once
// The utilities' error report: a message by failure number, then restart
// (back to the menu), retry (the failed operation again) or, for a division
// by zero, on with the next step.
#include <string>

#include "base/failure.h"

namespace kv {

struct KvTool;

// A control string that would hold a double quote, which KELVIDA.DTA
// cannot carry.
constexpr int kQuoteNotStorable = 93;

// Thrown after a report that restarts; caught only by the menu cycle.
struct Restart {};
// Thrown when the user ends the program at the start-up retry.
struct EndTool {};

enum class ReportOutcome { Retry, Restart, NextStep };

// Shows the report for `f` (`place` when the failure carries none) and
// waits for a key where the report says "PRESS 'RETURN'". With `may_end`,
// Esc or Q at that prompt throws EndTool.
ReportOutcome errorReport(KvTool& tool, const Failure& f, int place, bool may_end = false);

// Runs a file or printer operation; a failure goes to the report, which
// retries it (disk not ready, path not found) or throws Restart.
template <class Op>
auto guarded(KvTool& tool, int place, Op op, bool may_end = false) {
  for (;;) {
    try {
      return op();
    } catch (const Failure& f) {
      if (errorReport(tool, f, place, may_end) != ReportOutcome::Retry) throw Restart{};
    }
  }
}

// One statement-sized step of a calculation: a division by zero ends the
// line and drops just this step; other failures go on to the menu cycle.
template <class Op>
void step(KvTool& tool, int place, Op op) {
  try {
    op();
  } catch (const Failure& f) {
    if (f.number != kDivisionByZero) throw;
    errorReport(tool, f, place);
  }
}

// Checked arithmetic of the calculators (single precision).
float quotient(float a, float b, int place);            // 11 when b is 0
float power(float base, float exponent, int place);     // 5 for a negative base, 11 for 0^-x
float naturalLog(float x, int place);                   // 5 when x is not positive
float finite(float x, int place);                       // 6 when x overflowed

}  // namespace kv
