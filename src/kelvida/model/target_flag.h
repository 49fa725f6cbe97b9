#pragma once
// What a calculated study's prescription targets say beyond their numbers.
// Read from the stored record alone, so data entry, the recalculation, the
// screens and the reports tell the same thing about the same record.
#include <cstdint>
#include <string_view>

#include "kelvida/records/patient_record.h"

namespace kv {

enum class TargetFlag {
  None,
  // The ideal time came out below 0: the residual clearance alone keeps the
  // time-averaged BUN below the target.
  ResidualReachesTarget,
  // The ideal time is at least the whole cycle of 10080 / #/wk minutes.
  LongerThanCycle,
  // The targets make no sense for these data: a time below 0 without any
  // residual clearance, or targets that could not be found (stored as 0
  // beside the measured results).
  ReexamineData,
};

// The flag of a record as calculatePatient leaves it. A record without
// results (never calculated, or ended with Esc) has none.
TargetFlag targetFlag(const PatientRecord& record);

// The line shown for a flag ("" for None).
std::string_view targetFlagMessage(TargetFlag flag);

// The ideal time on dialysis to show and print, in minutes: T-trgt, or 0 when
// it is below 0 (no dialysis time is needed to reach the target).
int16_t displayedIdealTime(const PatientRecord& record);

}  // namespace kv
