#pragma once
// Studies built forward from a known volume and generation rate: the BUN
// samples follow, in double precision, from the single-pool equations, so the
// model's answer is known before it runs.
#include <cmath>
#include <cstdint>

#include "records/patient_record.h"

namespace kv::test {

struct TrueStudy {
  double weight;      // post-dialysis weight Wt-2, kg
  double vd_share;    // VD as a share of Wt-2 (0.45..0.75)
  double pcr;         // normalised PCR, g/kg/day, fixes G
  double K, Kr;       // dialyzer and residual clearance, ml/min
  int n;              // dialyses a week
  int Td;             // minutes of each dialysis
  double pre_bun;     // BUN before the first dialysis, mg/ml
  double uf;          // kg removed on the dialysis
  double gain;        // kg gained in the interval
  int interval_days;  // days from the first dialysis to the second

  double V() const { return vd_share * weight * 1000; }
  // From PCR = (9.35 G + 0.294 V / 1000) / V x 580.
  double G() const { return (pcr * V() / 580 - 0.294 * V() / 1000) / 9.35; }
};

// BUN after `t` minutes with clearance `k`, the volume going from `v0` at
// `rate` ml/min, from the level `c0`.
inline double levelAfter(double c0, double v0, double rate, double t, double k, double G) {
  const double kt = k + rate;
  const double decay = std::pow((v0 + rate * t) / v0, -kt / rate);
  return c0 * decay + G / kt * (1 - decay);
}

// A pre-post-pre record of the study (V-est at the true volume).
inline PatientRecord forwardRecord(const TrueStudy& s) {
  PatientRecord r;
  r.n_wk = static_cast<int16_t>(s.n);
  r.t_dial = r.td_mean = static_cast<int16_t>(s.Td);
  r.t_intrvl = static_cast<int16_t>(s.interval_days * 1440 - s.Td);
  r.kd = static_cast<int16_t>(std::lround(s.K));
  r.kr = static_cast<float>(s.Kr);
  r.wt2 = static_cast<float>(s.weight);
  r.wt1 = static_cast<float>(s.weight + s.uf);
  r.wt3 = static_cast<float>(s.weight + s.gain);
  // The rates the model derives from the stored weights and times.
  const double a = (double(r.wt2) - r.wt1) / r.t_dial * 1000;
  const double b = (double(r.wt3) - r.wt2) / r.t_intrvl * 1000;
  const double V = s.V(), G = s.G();
  const double c1 = s.pre_bun;
  const double c2 = levelAfter(c1, V - a * r.t_dial, a, r.t_dial, r.kd + s.Kr, G);
  const double c3 = levelAfter(c2, V, b, r.t_intrvl, s.Kr, G);
  r.bun1 = static_cast<float>(c1);
  r.bun2 = static_cast<float>(c2);
  r.bun3 = static_cast<float>(c3);
  r.v_est = static_cast<float>(V);
  return r;
}

}  // namespace kv::test
