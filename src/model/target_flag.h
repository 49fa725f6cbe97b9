#pragma once
// What a stored study's results and prescription targets say beyond their
// numbers. Read from the stored record alone, so data entry, the
// recalculation, the screens, the reports and the CSV tell the same thing
// about the same record.
#include <cstdint>
#include <string_view>

#include "records/patient_record.h"

namespace kv {

enum class TargetFlag {
  None,
  // The ideal time came out below 0: the residual clearance alone keeps the
  // time-averaged BUN below the target.
  ResidualReachesTarget,
  // The ideal time is at least the whole cycle of 10080 / #/wk minutes.
  LongerThanCycle,
  // The targets alone could not be found: the measured results are kept,
  // the time and the midweek pre-dialysis BUN stored as 0.
  TargetNotReachable,
  // A time below 0 without any residual clearance, which only implausible
  // BUN values give; the measured results are kept.
  CheckBunValues,
  // The model refused the study: no results at all (VD 0), as the refusal
  // of data entry or its Esc leaves it.
  Refused,
};

// The flag of a record as calculatePatient or data entry leaves it.
TargetFlag targetFlag(const PatientRecord& record);

// The line shown for a flag ("" for None).
std::string_view targetFlagMessage(TargetFlag flag);

// A study the model refused keeps zero results: none of them is a result.
bool hasNoResults(const PatientRecord& record);

// The targets alone failed: results kept, Pre-trgt stored as 0.
bool targetsNotReachable(const PatientRecord& record);

// The ideal time on dialysis to show and print, in minutes: T-trgt, or 0 when
// it is below 0 (no dialysis time is needed to reach the target).
int16_t displayedIdealTime(const PatientRecord& record);

// A midweek pre-dialysis BUN target below the time-averaged one describes
// no real dialysis: shown as "--", stored as it is.
bool preTargetImpossible(const PatientRecord& record);
// The words that name it where a line has no "--" column of its own to explain.
inline constexpr std::string_view kPreTargetImpossible =
    "MIDWEEK TARGET BELOW THE TAC TARGET: NO DIALYSIS";

// What a report says in place of the results of a study without any.
inline constexpr std::string_view kNotCalculated = "NOT CALCULATED - RE-EXAMINE ENTERED DATA";

}  // namespace kv
