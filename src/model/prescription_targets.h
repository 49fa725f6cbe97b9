#pragma once
// The dialysis time that reaches a desired time-averaged BUN, and the matching
// average pre-dialysis BUN.
#include <cstdint>
#include <optional>

#include "base/failure.h"
#include "config/config.h"
#include "model/model_ui.h"

namespace kv {

struct TargetInputs {
  float G = 0;         // generation, mg/min
  float V = 0;         // post-dialysis volume, ml
  float K = 0;         // dialyzer clearance, ml/min
  float W = 0;         // average volume change per cycle, ml
  float tac_trgt = 0;  // desired time-averaged BUN, mg/ml; 0: from the PCR
  int16_t n = 0;       // dialyses per week
  int16_t Tm = 0;      // average duration of a dialysis, min (Td-mean)
  float Kr = 0;        // residual clearance, ml/min
};

struct Targets {
  float tac_trgt = 0;  // mg/ml, as derived, capped or adjusted
  int16_t t_trgt = 0;  // min
  float pre_trgt = 0;  // mg/ml
};

// A target of 0 is derived from the PCR by the model line; a target above
// 0.7 mg/ml is capped at 0.7. Ten passes from T = 600 min, one dot each.
// A target that a pass shows unreachable is moved by 0.05 mg/ml (down when
// the ultrafiltration rate exceeds K, else up), told through
// ui.adjustmentNotice, and the passes start again from 600 min.
// A time below 0 or longer than the cycle is returned as the passes give it
// (see target_flag.h). CalculationFailure on an arithmetic fault (a time
// beyond 32767 minutes among them) and when the adjustment could never end: lowering while W / 600
// exceeds K, a target leaving (0, 3] mg/ml, or a change of direction (which only leads back to a
// target already refused).
Targets prescriptionTargets(const TargetInputs& in, const ModelParameters& line, ModelUi& ui);

// The ten passes for one desired time-averaged BUN as it stands (mg/ml):
// no derivation from the PCR, no cap, no adjustment, no dots. nullopt when a
// pass finds the target out of reach; CalculationFailure on an arithmetic
// fault. What the search for the time of a dose tries target by target.
std::optional<Targets> targetsForTarget(const TargetInputs& in, float tac_trgt);

}  // namespace kv
