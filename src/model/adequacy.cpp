/*
 * Works in two steps: the sampling order first picks which samples and weights of a record form
 * one dialysis, then the indices are computed from it in a chain. Each later index needs the
 * earlier ones, so an early return leaves the rest empty while those already set stay.
 */
#include "model/adequacy.h"

#include <cmath>
#include <cstdio>

namespace kv {

namespace {

std::optional<double> finite(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

ModelledDialysis modelledDialysis(const PatientRecord& r, SamplingOrder order) {
  ModelledDialysis d;
  if (order == SamplingOrder::kPrePostPre) {
    d.pre_bun = r.bun1;
    d.post_bun = r.bun2;
    d.pre_weight = r.wt1;
    d.post_weight = r.wt2;
  } else {
    d.pre_bun = r.bun3;
    d.post_bun = r.bun1;
    d.pre_weight = r.wt3;
    d.post_weight = r.wt1;
  }
  d.minutes = r.t_dial;
  d.per_week = r.n_wk;
  return d;
}

AdequacyIndices adequacyIndices(const ModelledDialysis& d, double kd, double vd) {
  AdequacyIndices a;
  if (vd > 0) a.model_ktv = finite(kd * d.minutes / vd);
  if (!(d.pre_bun > 0)) return a;  // no ratio, so none of the others
  const double ratio = d.post_bun / d.pre_bun;
  a.urr = finite((1 - ratio) * 100);

  const double hours = d.minutes / 60;
  const double log_argument = ratio - 0.008 * hours;
  // The comparisons are negated so that a NaN also ends here.
  if (!(hours > 0) || !(d.post_weight > 0) || !(log_argument > 0)) return a;
  const double weight_loss = d.pre_weight - d.post_weight;
  // A BUN ratio of 0.3 over 4 hours, with 3 kg lost to 70 kg, gives -ln(0.268) + 2.95 * 3 / 70,
  // about 1.44.
  const double sp = -std::log(log_argument) + (4 - 3.5 * ratio) * weight_loss / d.post_weight;
  a.sp_ktv = finite(sp);
  if (!a.sp_ktv) return a;

  const double e = sp - 0.6 * sp / hours + 0.03;
  a.e_ktv = finite(e);
  if (!a.e_ktv || !(e > 0) || !(d.per_week > 0)) return a;

  // Minutes in a week over the treatment time; residual clearance left out.
  constexpr double kWeek = 10080;
  const double removed = 1 - std::exp(-e);
  // Minutes are above 0 since the check on hours. Three sessions of 240 minutes make the last two
  // terms 10080 / 720 - 1 = 13.
  const double denominator = removed / e + kWeek / (d.per_week * d.minutes) - 1;
  if (denominator > 0) a.std_ktv = finite(kWeek * removed / d.minutes / denominator);
  return a;
}

AdequacyIndices adequacyIndices(const PatientRecord& r, SamplingOrder order) {
  return adequacyIndices(modelledDialysis(r, order), r.kd, r.vd);
}

std::string indexText(const std::optional<double>& v, int decimals) {
  if (!v) return "--";
  char buf[512];  // the widest double in fixed form fits
  std::snprintf(buf, sizeof buf, "%.*f", decimals, *v);
  return buf;
}

}  // namespace kv
