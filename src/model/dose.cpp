#include "model/dose.h"

#include "base/failure.h"
#include "model/kinetic_model.h"
#include "model/target_flag.h"

namespace kv {

DoseIndex doseIndexOf(int n_wk) {
  return n_wk == dose::kThriceWeekly ? DoseIndex::SpKtV : DoseIndex::StdKtVWithKr;
}

const char* doseIndexName(DoseIndex index) {
  return index == DoseIndex::SpKtV ? "spKt/V" : "stdKt/V";
}

double minimumDose(DoseIndex index) {
  return index == DoseIndex::SpKtV ? dose::kSpKtVMinimum : dose::kStdKtVMinimum;
}

double targetDose(DoseIndex index) {
  return index == DoseIndex::SpKtV ? dose::kSpKtVTarget : dose::kStdKtVTarget;
}

bool spKtVBelowMinimum(const std::optional<double>& v, int n_wk) {
  return v && n_wk == dose::kThriceWeekly && *v < dose::kSpKtVMinimum;
}

bool urrBelowMinimum(const std::optional<double>& v, int n_wk) {
  return v && n_wk == dose::kThriceWeekly && *v < dose::kUrrMinimum;
}

bool stdKtVWithKrBelowMinimum(const std::optional<double>& v, int n_wk) {
  return v && n_wk != dose::kThriceWeekly && *v < dose::kStdKtVMinimum;
}

bool shortSession(int minutes, int n_wk, double kr) {
  return n_wk == dose::kThriceWeekly && minutes < dose::kShortSessionMinutes &&
         kr < dose::kShortSessionResidualClearance;
}

std::string markedIndexText(const std::optional<double>& v, int decimals, bool below) {
  return indexText(v, decimals) + (v && below ? "*" : "");
}

std::optional<double> stdKtVWithResidual(const std::optional<double>& std_ktv, double kr,
                                         double vd) {
  if (!std_ktv || !(vd > 0)) return std::nullopt;
  constexpr double kMinutesPerWeek = 10080;
  return *std_ktv + kMinutesPerWeek * kr / vd;
}

Dose doseOf(const ModelledDialysis& d, double kd, double vd, double kr) {
  Dose out;
  out.indices = adequacyIndices(d, kd, vd);
  out.std_ktv_with_kr = stdKtVWithResidual(out.indices.std_ktv, kr, vd);
  return out;
}

Dose measuredDose(const PatientRecord& r, SamplingOrder order) {
  return doseOf(modelledDialysis(r, order), r.kd, r.vd, r.kr);
}

ModelledDialysis targetDialysis(const Targets& t, float W, float post_weight, int16_t n) {
  ModelledDialysis d;
  d.pre_bun = t.pre_trgt;
  d.post_bun = 2.0 * static_cast<double>(t.tac_trgt) - t.pre_trgt;
  d.post_weight = post_weight;
  d.pre_weight = post_weight + W / 1000.0;  // the targets' a' = -W / T over T minutes
  d.minutes = t.t_trgt;
  d.per_week = n;
  return d;
}

Dose predictedDose(const TargetInputs& in, const Targets& t, float post_weight) {
  if (t.t_trgt <= 0 || t.pre_trgt < t.tac_trgt) return {};
  return doseOf(targetDialysis(t, in.W, post_weight, in.n), in.K, in.V, in.Kr);
}

namespace {

// Where a desired time-averaged BUN leaves a dose.
enum class Reach { Below, AtLeast, Beyond };

struct Trial {
  Reach reach = Reach::Beyond;
  std::optional<Targets> targets;
};

std::optional<double> indexOf(const Dose& d, DoseIndex index) {
  return index == DoseIndex::SpKtV ? d.indices.sp_ktv : d.std_ktv_with_kr;
}

Trial tryTarget(const TargetInputs& in, float post_weight, DoseIndex index, double wanted,
                float tac_trgt) {
  Trial out;
  try {
    out.targets = targetsForTarget(in, tac_trgt);
  } catch (const CalculationFailure&) {
    return out;  // no time for this target at all
  } catch (const Failure&) {
    return out;
  }
  if (!out.targets) return out;  // beyond reach of the dialyzer
  const Targets& t = *out.targets;
  if (t.t_trgt <= 0) {
    out.reach = Reach::Below;  // no dialysis needed for this target: no dose either
    return out;
  }
  if (in.n > 0 && static_cast<int>(t.t_trgt) * in.n >= 10080) return out;  // the whole cycle
  const std::optional<double> value = indexOf(predictedDose(in, t, post_weight), index);
  if (!value) {
    // Too short a dialysis for the index to have a value is below any dose;
    // a long one without a value is past what the model describes.
    out.reach = t.t_trgt < 60 ? Reach::Below : Reach::Beyond;
    return out;
  }
  out.reach = *value >= wanted ? Reach::AtLeast : Reach::Below;
  return out;
}

}  // namespace

DoseTime timeForDose(const TargetInputs& in, float post_weight, DoseIndex index, double wanted) {
  DoseTime out;
  out.dose = wanted;
  // A lower desired time-averaged BUN asks for a longer dialysis and gives a
  // higher dose, up to the end of the cycle or of the dialyzer's reach. Very
  // high targets give no time at all (a time below 0, or passes that find
  // them out of reach), so the search steps down from 300 mg/dl to the first
  // target that reaches the dose right after one below it, then bisects
  // between the two.
  constexpr float kHighest = 3.0f, kLowest = 0.01f, kStep = 0.93f;  // mg/ml
  std::optional<float> high;  // the last target below the dose
  std::optional<float> low;   // the first one at or above it
  Trial at_low;
  for (float t = kHighest; t >= kLowest && !low; t *= kStep) {
    const Trial trial = tryTarget(in, post_weight, index, wanted, t);
    if (trial.reach == Reach::Below) {
      high = t;
    } else if (trial.reach == Reach::AtLeast) {
      low = t;
      at_low = trial;
    } else {
      high.reset();  // a gap: what lay above it brackets nothing
    }
  }
  if (!low) return out;  // the cycle cannot deliver the dose
  if (high) {
    float h = *high, l = *low;
    for (int step = 0; step < 40; ++step) {
      const float middle = (h + l) / 2.0f;
      if (middle == h || middle == l) break;
      const Trial trial = tryTarget(in, post_weight, index, wanted, middle);
      if (trial.reach == Reach::Below) {
        h = middle;
      } else if (trial.reach == Reach::AtLeast) {
        l = middle;
        at_low = trial;
      } else {
        break;  // no dialysis in between: keep the dose found
      }
    }
  }
  out.targets = at_low.targets;
  return out;
}

DoseTimes timesForDoses(const TargetInputs& in, float post_weight) {
  DoseTimes out;
  out.index = doseIndexOf(in.n);
  out.for_minimum = timeForDose(in, post_weight, out.index, minimumDose(out.index));
  out.for_target = timeForDose(in, post_weight, out.index, targetDose(out.index));
  return out;
}

float modelledPostWeight(const PatientRecord& r, SamplingOrder order) {
  return static_cast<float>(modelledDialysis(r, order).post_weight);
}

std::optional<TargetInputs> storedTargetInputs(const PatientRecord& r, SamplingOrder order) {
  if (hasNoResults(r)) return std::nullopt;
  try {
    return targetInputsOf(r, studyQuantities(r, order).W);
  } catch (const CalculationFailure&) {
    return std::nullopt;  // no cycle to model: no targets could be found
  }
}

StudyDose studyDose(const PatientRecord& r, SamplingOrder order) {
  StudyDose out;
  out.measured = measuredDose(r, order);
  const std::optional<TargetInputs> in = storedTargetInputs(r, order);
  if (!in) return out;
  const float post_weight = modelledPostWeight(r, order);
  if (targetFlag(r) == TargetFlag::None) {
    Targets stored;
    stored.tac_trgt = r.tac_trgt;
    stored.t_trgt = r.t_trgt;
    stored.pre_trgt = r.pre_trgt;
    out.predicted = predictedDose(*in, stored, post_weight);
  }
  out.times = timesForDoses(*in, post_weight);
  return out;
}

}  // namespace kv
