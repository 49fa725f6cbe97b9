/*
 * Classifies a stored record by its numbers alone, recalculating nothing. The order of the tests
 * matters: vd 0 is ruled out before pre_trgt 0 is read as failed targets, and both before t_trgt
 * is judged.
 */
#include "model/target_flag.h"

namespace kv {

bool hasNoResults(const PatientRecord& r) { return r.vd == 0.0f; }

bool targetsNotReachable(const PatientRecord& r) { return !hasNoResults(r) && r.pre_trgt == 0.0f; }

TargetFlag targetFlag(const PatientRecord& r) {
  if (hasNoResults(r)) return TargetFlag::Refused;
  // A completed target search never ends with a midweek BUN of exactly 0.
  if (targetsNotReachable(r)) return TargetFlag::TargetNotReachable;
  if (r.t_trgt < 0)
    return r.kr > 0.0f ? TargetFlag::ResidualReachesTarget : TargetFlag::CheckBunValues;
  // Multiplying avoids the rounding of 10080 / n_wk. At 3 a week, 3360 min gives 10080 and is
  // flagged; 3359 gives 10077 and is not.
  if (r.n_wk > 0 && static_cast<int>(r.t_trgt) * r.n_wk >= 10080)
    return TargetFlag::LongerThanCycle;
  return TargetFlag::None;
}

std::string_view targetFlagMessage(TargetFlag flag) {
  switch (flag) {
    case TargetFlag::None: return "";
    case TargetFlag::ResidualReachesTarget: return "RESIDUAL CLEARANCE ALONE REACHES THE TARGET";
    case TargetFlag::LongerThanCycle: return "TARGET TIME LONGER THAN THE DIALYSIS CYCLE";
    case TargetFlag::TargetNotReachable: return "NO IDEAL TIME: TARGET NOT REACHABLE, RESULTS KEPT";
    case TargetFlag::CheckBunValues: return "NO IDEAL TIME: CHECK THE BUN VALUES, RESULTS KEPT";
    case TargetFlag::Refused: return "RE-EXAMINE ENTERED DATA FOR ERRORS";
  }
  return "";
}

int16_t displayedIdealTime(const PatientRecord& r) { return r.t_trgt < 0 ? int16_t{0} : r.t_trgt; }

bool preTargetImpossible(const PatientRecord& r) {
  // A pre_trgt of 0 marks missing targets, yet would compare as below any positive tac_trgt, so
  // such records drop out first.
  return !hasNoResults(r) && !targetsNotReachable(r) && r.pre_trgt < r.tac_trgt;
}

}  // namespace kv
