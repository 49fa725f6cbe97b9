/*
 * Decides what may enter a patient record. The storable functions turn a number into the field's
 * type or into nothing, and typed text goes through the same path. The fault functions return
 * views of string literals, so a caller may keep the words. The last two functions pick, from the
 * sampling order, the member that comes first in time.
 */
#include "records/entry_rules.h"

#include "base/checked_math.h"
#include "text/numtext.h"

namespace kv {

std::optional<float> storableSingle(float v) {
  if (!checked::inRange(v)) return std::nullopt;
  return v;
}

std::optional<float> storableSingle(std::optional<double> v) {
  if (!v) return std::nullopt;
  return storableSingle(static_cast<float>(*v));
}

std::optional<float> typedSingle(std::string_view text) {
  return storableSingle(readAsOneNumber(text));
}

std::optional<int16_t> storableWhole(std::optional<double> v) {
  if (!v) return std::nullopt;
  try {
    // A Failure from roundWhole becomes an empty result, so callers handle a missing and an
    // unstorable value alike.
    return static_cast<int16_t>(roundWhole(*v));
  } catch (const Failure&) {
    return std::nullopt;
  }
}

std::string_view nameFault(std::string_view name) { return name.empty() ? "no name" : ""; }

std::string_view dialysesPerWeekFault(int n) { return n < 1 || n > 7 ? "not within 1 to 7" : ""; }

std::string_view dialyzerClearanceFault(int kd) { return kd < 1 ? "below 1 ml/min" : ""; }

std::string_view residualClearanceFault(float kr) { return kr < 0 ? "below 0" : ""; }

std::string_view dialysisTimeFault(int minutes) {
  // Both ends are accepted: 30 and 600 pass, 29 and 601 do not.
  return minutes < 30 || minutes > 600
             ? "UNACCEPTABLE TIME ON DIALYSIS (not within 30 to 600 minutes)"
             : "";
}

std::string_view intervalFault(int minutes) {
  return minutes < 720 ? "UNACCEPTABLE INTER-DIALYSIS INTERVAL (below 720 minutes)" : "";
}

std::string_view firstBunFault(float mg_per_ml) {
  // Tests for acceptance, so a NaN, which compares false, is refused too.
  return mg_per_ml > 0 ? "" : "the first BUN in time order must be above 0";
}

std::string_view firstWeightFault(float kg) {
  return kg == 0 ? "the first weight in time order must not be 0" : "";
}

std::optional<float> estimatedVolume(float percent, float wt2) {
  // Percent of kg to ml is / 100 * 1000: 60 % of 70 kg gives 42000 ml.
  return storableSingle(percent * wt2 * 10.0f);
}

float PatientRecord::*firstBunField(SamplingOrder order) {
  return order == SamplingOrder::kPrePostPre ? &PatientRecord::bun1 : &PatientRecord::bun2;
}

float PatientRecord::*firstWeightField(SamplingOrder order) {
  return order == SamplingOrder::kPrePostPre ? &PatientRecord::wt1 : &PatientRecord::wt2;
}

}  // namespace kv
