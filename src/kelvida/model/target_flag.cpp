/*
 * Derives a warning from the targets stored in one record, together with the text and the time to
 * show for it; nothing is kept between calls.
 */
#include "kelvida/model/target_flag.h"

namespace kv {

TargetFlag targetFlag(const PatientRecord& r) {
  const bool has_results = r.vd != 0.0f || r.g != 0.0f;
  if (!has_results) return TargetFlag::None;
  // A completed target search always ends with a target above 0.
  if (r.tac_trgt == 0.0f) return TargetFlag::ReexamineData;
  if (r.t_trgt < 0) return r.kr > 0.0f ? TargetFlag::ResidualReachesTarget : TargetFlag::ReexamineData;
  // Multiplying, rather than dividing 10080 by #/wk, loses no remainder: at 3 per week 3360 min is
  // flagged and 3359 min is not.
  if (r.n_wk > 0 && static_cast<int>(r.t_trgt) * r.n_wk >= 10080) return TargetFlag::LongerThanCycle;
  return TargetFlag::None;
}

std::string_view targetFlagMessage(TargetFlag flag) {
  switch (flag) {
    case TargetFlag::None: return "";
    case TargetFlag::ResidualReachesTarget: return "RESIDUAL CLEARANCE ALONE REACHES THE TARGET";
    case TargetFlag::LongerThanCycle: return "TARGET TIME LONGER THAN THE DIALYSIS CYCLE";
    case TargetFlag::ReexamineData: return "RE-EXAMINE ENTERED DATA FOR ERRORS";
  }
  return "";
}

int16_t displayedIdealTime(const PatientRecord& r) { return r.t_trgt < 0 ? int16_t{0} : r.t_trgt; }

}  // namespace kv
