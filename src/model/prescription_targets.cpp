#include "model/prescription_targets.h"

#include "base/checked_math.h"

namespace kv {

using checked::divide;
using checked::nint;
using checked::power;

namespace {

struct TimePasses {
  bool reached = false;
  float T = 0;        // time on dialysis after the tenth pass
  float c_post = 0;   // post-dialysis BUN of the last pass
  float uf_rate = 0;  // -a' of the pass that found the target unreachable
};

// Ten passes for the time on dialysis, starting from 600 minutes.
TimePasses timeOnDialysis(const TargetInputs& in, float tac_trgt, ModelUi& ui) {
  const float G = in.G, V = in.V, K = in.K, W = in.W, Kr = in.Kr;
  const float n = in.n, Tm = in.Tm;
  TimePasses out;
  float T = 600.0f;
  int16_t Tmi = nint(divide(10080.0f, n) - T);
  float c_post = 0.0f;
  for (int pass = 0; pass < 10; ++pass) {
    const float a_ = divide(-W, T);
    const float b_ = divide(W, Tmi);
    const float Kt_ = K + Kr + a_;
    const float p_ = divide(-a_, Kt_);
    const float q_ = divide(-(Kr + b_), b_);
    const float g = power(divide(Tmi * b_ + V, V), q_);
    c_post = divide(2.0f * tac_trgt - divide(1.0f - g, Kr + b_) * G, g + 1.0f);
    if (c_post * Kt_ < G) {
      out.uf_rate = -a_;
      return out;
    }
    const float X = power(divide(c_post * Kt_ - G, (2.0f * tac_trgt - c_post) * Kt_ - G), p_);
    T = divide((V - Tm * a_) * (X - 1.0f), a_);
    Tmi = nint(divide(10080.0f, n) - T);
    ui.progressDot();
  }
  out.reached = true;
  out.T = T;
  out.c_post = c_post;
  return out;
}

Targets targetsOf(float tac_trgt, const TimePasses& passes) {
  Targets out;
  out.tac_trgt = checked::checkedResult(tac_trgt);
  // A time below 0 (residual clearance alone reaches the target) or one
  // longer than the cycle is what the passes reached: stored, and flagged
  // by the callers from the record.
  out.t_trgt = nint(passes.T);
  out.pre_trgt = checked::checkedResult((tac_trgt - passes.c_post) + tac_trgt);
  return out;
}

}  // namespace

std::optional<Targets> targetsForTarget(const TargetInputs& in, float tac_trgt) {
  NullModelUi quiet;
  const TimePasses passes = timeOnDialysis(in, tac_trgt, quiet);
  if (!passes.reached) return std::nullopt;
  return targetsOf(tac_trgt, passes);
}

Targets prescriptionTargets(const TargetInputs& in, const ModelParameters& line, ModelUi& ui) {
  float tac_trgt = in.tac_trgt;
  if (tac_trgt == 0.0f)  // slope x PCR + intercept
    tac_trgt = checked::checkedResult(
        divide((9.35f * in.G + divide(0.294f * in.V, 1000.0f)) * line.slope, in.V) * 580.0f +
        line.intercept);                 // beyond range it must fail, not fall to the cap
  if (tac_trgt > 0.7f) tac_trgt = 0.7f;  // also a typed target; not adjusted ones

  int direction = 0;  // of the last adjustment: -1 down, +1 up
  for (;;) {
    const TimePasses passes = timeOnDialysis(in, tac_trgt, ui);
    if (passes.reached) return targetsOf(tac_trgt, passes);
    // Each try depends on the target alone, so an adjustment that can never
    // succeed is refused rather than asked for key press after key press.
    const bool lower = passes.uf_rate > in.K;
    if (lower && divide(in.W, 600.0f) > in.K) checked::stop(Reason::UfExceedsClearance);
    const int step = lower ? -1 : 1;
    if (direction != 0 && step != direction) checked::stop(Reason::AdjustmentTurnsBack);
    direction = step;
    const float old_target = tac_trgt;
    tac_trgt = lower ? tac_trgt - 0.05f : tac_trgt + 0.05f;
    if (!(tac_trgt > 0.0f && tac_trgt <= 3.0f)) checked::stop(Reason::TargetOutOfRange);
    ui.adjustmentNotice(old_target * 100.0f, tac_trgt * 100.0f);
  }
}

}  // namespace kv
