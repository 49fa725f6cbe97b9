#pragma once
// The worked example study of the model: three dialyses a week, 240 min,
// 2640 min between, KD 200, weights 72/70/72 kg, BUN 80/30/75 mg/dl,
// V-est 42 l. Expected: VD ~41.87 l, G ~7.71 mg/min, KD-est 201, T-trgt 248.
#include "records/patient_record.h"

namespace kv::test {

inline PatientRecord workedExample() {
  PatientRecord r;
  r.n_wk = 3;
  r.t_dial = 240;
  r.td_mean = 240;
  r.t_intrvl = 2640;
  r.kd = 200;
  r.kr = 0;
  r.wt1 = 72;
  r.wt2 = 70;
  r.wt3 = 72;
  r.bun1 = 0.80f;
  r.bun2 = 0.30f;
  r.bun3 = 0.75f;
  r.v_est = 42000;
  r.tac_trgt = 0;
  return r;
}

}  // namespace kv::test
