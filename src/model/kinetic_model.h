#pragma once
// Single-pool, variable-volume urea model: volume of distribution and
// generation rate from one dialysis and the interval after it, the
// steady-state levels of an average week, the effective clearance at the
// estimated volume, and the prescription targets. Single precision, ten
// fixed passes per iteration, no convergence test.
#include <cstdint>

#include "base/failure.h"
#include "config/config.h"
#include "model/model_ui.h"
#include "model/prescription_targets.h"
#include "records/patient_record.h"
#include "records/sampling_format.h"

namespace kv {

// The study's quantities fixed before any iteration. The modelled dialysis
// is the first one in a pre-post-pre file and the second in a post-pre-post
// file; the interval always runs from BUN-2 to BUN-3.
struct StudyQuantities {
  float Ca = 0, Cb = 0;          // BUN before and after the modelled dialysis, mg/ml
  float C2 = 0, C3 = 0;          // BUN at the start and the end of the interval
  float Td = 0, Tm = 0, Ti = 0;  // modelled dialysis, mean dialysis, interval, min
  float Kr = 0;                  // residual clearance, ml/min
  int16_t Tmi = 0;               // mean interdialytic interval, min
  float a = 0, b = 0;            // volume change on dialysis / in the interval, ml/min
  float W = 0;                   // average volume change per cycle, ml
  float am = 0, bm = 0;          // the same rates for the mean cycle
  float q = 0;                   // interval exponent -(Kr + b) / b
};

struct SteadyState {
  float pre_mean = 0;  // average pre-dialysis BUN, mg/ml
  float c_post = 0;    // post-dialysis BUN
  float tac = 0;       // time-averaged BUN
};

struct VolumeAndGeneration {
  float V = 0;  // volume at the end of the modelled dialysis, ml
  float G = 0;  // urea nitrogen generation, mg/min
  SteadyState levels;
  StudyQuantities study;
};

struct EstimatedVolumeClearance {
  float G = 0;    // generation at V-est
  int16_t K = 0;  // effective clearance at V-est
};

// Every routine below throws CalculationFailure on an arithmetic fault or a
// result out of range.

// Steps fixed before the iterations (mean interval, a, b, W, am, bm, q).
StudyQuantities studyQuantities(const PatientRecord& record, SamplingOrder order);

// The range check after the ten passes: G within 0..30 mg/min and V within
// 0..200000 ml, both ends included.
bool volumeAndGenerationInRange(float V, float G);

// The generation rate the ten passes start from, mg/min.
inline constexpr float kFixedGenerationStart = 6.0f;

// The ten passes for V and G from `G_start`, one dot each; no range check.
struct PassesResult {
  float V = 0, G = 0;
};
PassesResult volumeAndGenerationPasses(const StudyQuantities& s, float K, float G_start,
                                       ModelUi& ui);

// Where the passes start again when those from the fixed start raise a
// negative number to a non-integral power (a small child): the smaller of
// the generation the interval shows at V-est and half the removal rate at
// the end of the dialysis.
float startFromTheData(const PatientRecord& record, const StudyQuantities& s, float K);

// Ten passes for V and G from G = 6 (from the data's start when, and only
// when, those fail with a negative number to a non-integral power), the
// range check (G in 0..30 mg/min, V in 0..200000 ml), then the steady-state
// levels. One dot per pass.
VolumeAndGeneration solveVolumeAndGeneration(const PatientRecord& record, SamplingOrder order,
                                             float K, ModelUi& ui);

// G from a post-dialysis volume V over the interval.
float generationFromVolume(float V, const StudyQuantities& s);

// The repeating average cycle: a dialysis of Tm minutes, an interval of Tmi.
SteadyState steadyStateLevels(float V, float G, float K, const StudyQuantities& s);

// The clearance the measured BUN fall implies at volume v_est: ten passes
// from K = KD, K a whole number after each. One dot per pass.
EstimatedVolumeClearance clearanceAtEstimatedVolume(float v_est, int16_t KD,
                                                    const StudyQuantities& s, ModelUi& ui);

// The targets step's inputs of a record (G, VD, KD, TAC-trgt, #/wk,
// Td-mean, KR) with the average volume change per cycle W, ml.
TargetInputs targetInputsOf(const PatientRecord& record, float W);

// The whole study: VD, G, Pre-mean, TAC, G-est, KD-est, TAC-trgt, T-trgt and
// Pre-trgt written into `record`. Results stored before a failure stay; the
// caller's reaction decides what survives. A failure of the targets step
// alone (an adjustment that could never end, a time beyond 32767 minutes, an
// arithmetic fault of its passes) is no failure of the study: the measured
// results and the record's target are kept, the ideal time and Pre-trgt
// stored as 0 (targetsNotReachable tells it).
// A time below 0 or longer than the cycle is stored as computed and flagged.
void calculatePatient(PatientRecord& record, const SamplingFormat& format,
                      const ModelParameters& line, ModelUi& ui);

// Sets the nine result fields to 0 (data entry's reaction to a failure, and
// its Esc).
void clearResults(PatientRecord& record);

}  // namespace kv
