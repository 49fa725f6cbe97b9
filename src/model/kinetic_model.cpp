#include "model/kinetic_model.h"

#include "base/checked_math.h"
#include "model/prescription_targets.h"

namespace kv {

using checked::divide;
using checked::ln;
using checked::nint;
using checked::power;

StudyQuantities studyQuantities(const PatientRecord& r, SamplingOrder order) {
  StudyQuantities s;
  const bool pre_post_pre = order == SamplingOrder::kPrePostPre;
  s.Ca = pre_post_pre ? r.bun1 : r.bun3;
  s.Cb = pre_post_pre ? r.bun2 : r.bun1;
  s.C2 = r.bun2;
  s.C3 = r.bun3;
  const float dWd = pre_post_pre ? r.wt2 - r.wt1 : r.wt1 - r.wt3;
  const float dWi = r.wt3 - r.wt2;
  s.Td = r.t_dial;
  s.Tm = r.td_mean;
  s.Ti = r.t_intrvl;
  s.Kr = r.kr;
  const float n = r.n_wk;

  s.Tmi = nint(divide(10080.0f, n) - s.Tm);
  // Dialyses that fill the whole cycle leave no interval to model; going on
  // would store negative levels as if they were results.
  if (s.Tmi <= 0) checked::stop(Reason::NoInterval);
  s.a = divide(dWd, s.Td) * 1000.0f;
  if (s.a == 0.0f) s.a = 0.1f;
  s.b = divide(dWi, s.Ti) * 1000.0f;
  if (s.b == 0.0f) s.b = 0.01f;
  // From the weights, not from a and b: the mean of the fluid removed on
  // dialysis and the fluid gained between dialyses.
  s.W = (-dWd + dWi) * 500.0f;
  if (s.W == 0.0f) s.W = 25.0f;
  s.am = divide(-s.W, s.Td);  // the mean cycle's ultrafiltration uses T-dial
  s.bm = divide(s.W, s.Tmi);
  s.q = divide(-(s.Kr + s.b), s.b);
  return s;
}

float generationFromVolume(float V, const StudyQuantities& s) {
  const float Z = power(divide(s.Ti * s.b + V, V), s.q);
  return divide((s.Kr + s.b) * (s.C3 - s.C2 * Z), 1.0f - Z);
}

SteadyState steadyStateLevels(float V, float G, float K, const StudyQuantities& s) {
  const float f = power(divide(V, V - s.Tm * s.am), divide(-(K + s.Kr + s.am), s.am));
  const float g = power(divide(s.Tmi * s.bm + V, V), divide(-(s.Kr + s.bm), s.bm));
  SteadyState out;
  out.pre_mean = divide(
      divide(1.0f - f, K + s.Kr + s.am) * G * g + divide(1.0f - g, s.Kr + s.bm) * G, 1.0f - f * g);
  out.c_post = divide(out.pre_mean - divide(1.0f - g, s.Kr + s.bm) * G, g);
  out.tac = checked::checkedResult((out.pre_mean + out.c_post) * 0.5f);
  return out;
}

bool volumeAndGenerationInRange(float V, float G) {
  return G >= 0.0f && G <= 30.0f && V >= 0.0f && V <= 200000.0f;
}

PassesResult volumeAndGenerationPasses(const StudyQuantities& s, float K, float G_start,
                                       ModelUi& ui) {
  float G = G_start;
  const float Kt = K + s.Kr + s.a;
  const float p = divide(-s.a, Kt);
  const float P = s.Cb * Kt;
  const float Q = s.Ca * Kt;
  float V = 0.0f;
  for (int pass = 0; pass < 10; ++pass) {
    const float X = power(divide(P - G, Q - G), p);  // post- to pre-dialysis volume
    V = checked::checkedResult(divide(s.Td, X - 1.0f) * s.a + s.Td * s.a);
    ui.progressDot();
    G = generationFromVolume(V, s);
  }
  return {V, G};
}

float startFromTheData(const PatientRecord& record, const StudyQuantities& s, float K) {
  // Half the removal rate at the end of the dialysis keeps the first pass on
  // the right side of the post-dialysis BUN; the generation the interval
  // shows at the estimated volume, when smaller, is nearer still.
  const float end_removal = s.Cb * (K + s.Kr + s.a);
  float start = 0.5f * end_removal;
  try {
    const float interval = generationFromVolume(record.v_est, s);
    if (interval > 0.0f && interval < start) start = interval;
  } catch (const CalculationFailure&) {
    // no estimated volume to read the interval with: half the removal rate
  }
  return start;
}

VolumeAndGeneration solveVolumeAndGeneration(const PatientRecord& record, SamplingOrder order,
                                             float K, ModelUi& ui) {
  VolumeAndGeneration out;
  const StudyQuantities s = studyQuantities(record, order);
  PassesResult passes;
  try {
    passes = volumeAndGenerationPasses(s, K, kFixedGenerationStart, ui);
  } catch (const CalculationFailure& e) {
    // A small child's first pass from the adult start overshoots the
    // removal rate at the end of the dialysis; only that failure tries again.
    if (e.reason != Reason::NegativeBase) throw;
    passes = volumeAndGenerationPasses(s, K, startFromTheData(record, s, K), ui);
  }
  if (!volumeAndGenerationInRange(passes.V, passes.G)) checked::stop(Reason::VolumeOrGeneration);
  out.V = passes.V;
  out.G = passes.G;
  out.levels = steadyStateLevels(passes.V, passes.G, K, s);
  out.study = s;
  return out;
}

EstimatedVolumeClearance clearanceAtEstimatedVolume(float v_est, int16_t KD,
                                                    const StudyQuantities& s, ModelUi& ui) {
  EstimatedVolumeClearance out;
  out.G = generationFromVolume(v_est, s);  // v_est taken as the post-dialysis volume
  const float Vp = v_est - s.Td * s.a;
  const float r = divide(s.Td * s.a + Vp, Vp);
  int16_t K = KD;
  for (int pass = 0; pass < 10; ++pass) {
    const float c = divide(out.G, K + s.Kr + s.a);
    K = nint(divide(-s.a * ln(divide(s.Cb - c, s.Ca - c)), ln(r)) - s.Kr - s.a);
    ui.progressDot();
  }
  out.K = K;
  return out;
}

TargetInputs targetInputsOf(const PatientRecord& record, float W) {
  TargetInputs in;
  in.G = record.g;
  in.V = record.vd;
  in.K = record.kd;
  in.W = W;
  in.tac_trgt = record.tac_trgt;
  in.n = record.n_wk;
  in.Tm = record.td_mean;
  in.Kr = record.kr;
  return in;
}

void calculatePatient(PatientRecord& record, const SamplingFormat& format,
                      const ModelParameters& line, ModelUi& ui) {
  ui.progressStart();
  const VolumeAndGeneration solved = solveVolumeAndGeneration(record, format.order, record.kd, ui);
  record.g = solved.G;
  record.vd = solved.V;
  record.pre_mean = solved.levels.pre_mean;
  record.tac = solved.levels.tac;

  const EstimatedVolumeClearance at_v_est =
      clearanceAtEstimatedVolume(record.v_est, record.kd, solved.study, ui);
  record.g_est = at_v_est.G;
  record.kd_est = at_v_est.K;

  const TargetInputs in = targetInputsOf(record, solved.study.W);
  Targets targets;
  try {
    targets = prescriptionTargets(in, line, ui);
  } catch (const CalculationFailure&) {
    // A fault in the targets alone leaves the measured results and the
    // target the record held standing; only the time and the midweek
    // pre-dialysis BUN become 0 (targetsNotReachable tells such a record).
    targets = Targets{record.tac_trgt, 0, 0.0f};
  }
  record.tac_trgt = targets.tac_trgt;
  record.t_trgt = targets.t_trgt;
  record.pre_trgt = targets.pre_trgt;
}

void clearResults(PatientRecord& r) {
  r.tac_trgt = 0;
  r.pre_trgt = 0;
  r.t_trgt = 0;
  r.pre_mean = 0;
  r.tac = 0;
  r.g = 0;
  r.vd = 0;
  r.g_est = 0;
  r.kd_est = 0;
}

}  // namespace kv
