#pragma once
// Dialysis adequacy indices of the modelled dialysis, reported beside the
// variable-volume model's own results. Pure double-precision arithmetic: an
// index whose formula has no meaning for the study is std::nullopt, never a
// number and never a failure.
#include <optional>
#include <string>

#include "records/patient_record.h"

namespace kv {

// The dialysis the model describes: pre-post-pre the first (BUN-1 -> BUN-2,
// Wt-1 -> Wt-2), post-pre-post the second (BUN-3 -> BUN-1, Wt-3 -> Wt-1).
struct ModelledDialysis {
  double pre_bun = 0, post_bun = 0;        // any one unit: only their ratio is used
  double pre_weight = 0, post_weight = 0;  // kg
  double minutes = 0;                      // T-dial
  double per_week = 0;                     // #/wk
};

ModelledDialysis modelledDialysis(const PatientRecord& r, SamplingOrder order);

struct AdequacyIndices {
  std::optional<double> model_ktv;  // KD x T-dial / VD, the model's own volume
  std::optional<double> sp_ktv;     // second-generation logarithmic formula
  std::optional<double> e_ktv;      // rate equation, arterial access
  std::optional<double> std_ktv;    // fixed-volume weekly standard Kt/V, no residual clearance
  std::optional<double> urr;        // urea reduction ratio in per cent
};

AdequacyIndices adequacyIndices(const ModelledDialysis& d, double kd, double vd);
AdequacyIndices adequacyIndices(const PatientRecord& r, SamplingOrder order);

// The value with `decimals` decimals, or "--" when undefined.
std::string indexText(const std::optional<double>& v, int decimals);

}  // namespace kv
