#pragma once
// The utilities' error report: a message by failure number, then restart
// (back to the menu), retry (the failed operation again) or, for a division
// by zero, on with the next step.
#include <string>

#include "base/checked_math.h"
#include "base/failure.h"
#include "base/guarded.h"

namespace kv {

struct KvTool;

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
  auto handler = [&](const Failure& f) {
    if (errorReport(tool, f, place, may_end) != ReportOutcome::Retry) throw Restart{};
    return AfterFailure::Retry;
  };
  return guardedBy(handler, op);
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

// The calculators' checked arithmetic (single precision): quotient, power,
// naturalLog and finite end in Failure with the step's place.
using checked::finite;
using checked::naturalLog;
using checked::power;
using checked::quotient;

}  // namespace kv
