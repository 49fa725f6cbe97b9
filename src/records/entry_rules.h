#pragma once
// The limits of a value typed for a study, one rule each, shared by data
// entry and the CSV import: a value either passes both or neither. Each
// check answers "" for an accepted value, else the words that say why not.
#include <cstdint>
#include <optional>
#include <string_view>

#include "records/patient_record.h"

namespace kv {

constexpr int16_t kStandardDialysateFlow = 500;  // a dialysate flow of 0 is taken as this
constexpr int kStandardVolumePercent = 60;       // V-est as % of the weight after the 1st dialysis

// A value a record can hold, or nothing.
std::optional<float> storableSingle(float v);
// The same for a value that may be missing: nothing stays nothing.
std::optional<float> storableSingle(std::optional<double> v);
// The nearest whole number when a whole-number field holds it, or nothing.
std::optional<int16_t> storableWhole(std::optional<double> v);
// The value a typed text gives a single field: nothing for a text that is
// not one number, or one a record cannot hold, so that it is refused where
// it was typed rather than read as 0.
std::optional<float> typedSingle(std::string_view text);

std::string_view nameFault(std::string_view name);
std::string_view dialysesPerWeekFault(int n);
std::string_view dialyzerClearanceFault(int kd);
std::string_view residualClearanceFault(float kr);
// T-dial, from the clock times of data entry or as given.
std::string_view dialysisTimeFault(int minutes);
// T-intrvl, from the end of the 1st dialysis to the start of the 2nd.
std::string_view intervalFault(int minutes);
// The first BUN and the first weight in time order: BUN-1/Wt-1 of a
// pre-post-pre file, BUN-2/Wt-2 of a post-pre-post one.
std::string_view firstBunFault(float mg_per_ml);
std::string_view firstWeightFault(float kg);

inline int16_t storedDialysateFlow(int16_t qd) { return qd == 0 ? kStandardDialysateFlow : qd; }

// V-est in ml from a percentage of Wt-2, or nothing when a record cannot hold it.
std::optional<float> estimatedVolume(float percent, float wt2);

// The field of the first BUN and of the first weight in time order.
float PatientRecord::*firstBunField(SamplingOrder order);
float PatientRecord::*firstWeightField(SamplingOrder order);

}  // namespace kv
