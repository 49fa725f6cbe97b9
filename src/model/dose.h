#pragma once
// The dose a prescription delivers, read against the adequacy guidelines:
// the indices of the dialysis the model's targets describe (the ideal time),
// the weekly standard Kt/V with the residual clearance, the time on dialysis
// that gives a wanted dose, and the minimums and targets each index is read
// against. Measured and predicted indices go through the same functions of
// adequacy.h; nothing here is a second formula for them.
#include <cstdint>
#include <optional>

#include "model/adequacy.h"
#include "model/prescription_targets.h"
#include "records/patient_record.h"
#include "records/sampling_format.h"

namespace kv {

// The thresholds. Their sources are named in the README, kelvida(1) and the
// handbook; the patient files and KELVIDA.DTA do not hold them.
namespace dose {
// spKt/V per session for thrice-weekly dialysis (the 2015 adequacy guideline).
inline constexpr double kSpKtVMinimum = 1.2;
inline constexpr double kSpKtVTarget = 1.4;
// Weekly standard Kt/V with the residual clearance, for every other schedule
// (the same guideline).
inline constexpr double kStdKtVMinimum = 2.1;
inline constexpr double kStdKtVTarget = 2.3;
// Urea reduction ratio of thrice-weekly dialysis, per cent (the 2006 guideline).
inline constexpr double kUrrMinimum = 65;
// A thrice-weekly session shorter than 3 hours while KR is below 2 ml/min
// (the 2006 guideline).
inline constexpr int kShortSessionMinutes = 180;
inline constexpr double kShortSessionResidualClearance = 2;
inline constexpr int kThriceWeekly = 3;
}  // namespace dose

// The index a schedule's dose is read by: spKt/V for thrice-weekly dialysis,
// stdKt/V with the residual clearance for any other.
enum class DoseIndex { SpKtV, StdKtVWithKr };
DoseIndex doseIndexOf(int n_wk);
// "spKt/V" or "stdKt/V"; the minimum and target dose of the index.
const char* doseIndexName(DoseIndex index);
double minimumDose(DoseIndex index);
double targetDose(DoseIndex index);

// Below a minimum: marked '*' wherever the value is shown. Each minimum
// applies to its schedule only, so a twice-weekly spKt/V is never marked.
bool spKtVBelowMinimum(const std::optional<double>& sp_ktv, int n_wk);
bool urrBelowMinimum(const std::optional<double>& urr, int n_wk);
bool stdKtVWithKrBelowMinimum(const std::optional<double>& std_ktv_with_kr, int n_wk);
// A thrice-weekly time under 3 hours with KR below 2 ml/min.
bool shortSession(int minutes, int n_wk, double kr);

// The value with `decimals` decimals and '*' behind it when `below`, or "--".
std::string markedIndexText(const std::optional<double>& v, int decimals, bool below);

// The fixed-volume standard Kt/V plus the week's residual clearance over the
// volume, 10080 x KR / VD (both continuous, so they add). None when VD is 0
// or the standard Kt/V has no value.
std::optional<double> stdKtVWithResidual(const std::optional<double>& std_ktv, double kr,
                                         double vd);

// The indices of one dialysis with the residual clearance added to the weekly one.
struct Dose {
  AdequacyIndices indices;
  std::optional<double> std_ktv_with_kr;
};
Dose doseOf(const ModelledDialysis& d, double kd, double vd, double kr);
// The measured dose of a stored study: today's modelled dialysis.
Dose measuredDose(const PatientRecord& r, SamplingOrder order);

// The steady-state dialysis the targets describe: T-trgt minutes from
// Pre-trgt down to 2 x TAC-trgt - Pre-trgt, the average volume change per
// cycle W (ml) removed and `post_weight` (kg) at its end, #/wk a week.
ModelledDialysis targetDialysis(const Targets& t, float W, float post_weight, int16_t n);
// The dose of those targets; every index none when the targets describe no
// dialysis (no time, or a midweek BUN below the time-averaged one).
Dose predictedDose(const TargetInputs& in, const Targets& t, float post_weight);

// The time on dialysis that gives a dose, found by bisecting on the desired
// time-averaged BUN with the ten passes of the targets (no cap, no
// adjustment). None: the dose is beyond what the cycle can deliver.
struct DoseTime {
  double dose = 0;                 // the wanted value of the index
  std::optional<Targets> targets;  // the targets whose time gives it
};
DoseTime timeForDose(const TargetInputs& in, float post_weight, DoseIndex index, double dose);

// The times for the minimum and the target dose of the schedule.
struct DoseTimes {
  DoseIndex index = DoseIndex::SpKtV;
  DoseTime for_minimum, for_target;
};
DoseTimes timesForDoses(const TargetInputs& in, float post_weight);

// The targets step's inputs of a stored study (G, VD, KD, W of its weights,
// TAC-trgt, #/wk, Td-mean, KR), and the weight after its modelled dialysis.
// None for a study without results or one the model cannot read.
std::optional<TargetInputs> storedTargetInputs(const PatientRecord& r, SamplingOrder order);
float modelledPostWeight(const PatientRecord& r, SamplingOrder order);

// Everything a screen, a page or a CSV row shows of a stored study's dose.
struct StudyDose {
  Dose measured;
  Dose predicted;   // at the ideal time; none for a flagged or refused study
  DoseTimes times;  // none for a study without results
};
StudyDose studyDose(const PatientRecord& r, SamplingOrder order);

}  // namespace kv
