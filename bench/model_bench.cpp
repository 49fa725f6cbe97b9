// Time of one complete study calculation (three ten-pass iterations).
#include <benchmark/benchmark.h>

#include "kelvida/model/kinetic_model.h"

namespace {

kv::PatientRecord study() {
  kv::PatientRecord r;
  r.n_wk = 3;
  r.t_dial = 240;
  r.td_mean = 240;
  r.t_intrvl = 2640;
  r.kd = 200;
  r.wt1 = 72;
  r.wt2 = 70;
  r.wt3 = 72;
  r.bun1 = 0.80f;
  r.bun2 = 0.30f;
  r.bun3 = 0.75f;
  r.v_est = 42000;
  return r;
}

void BM_CalculatePatient(benchmark::State& state) {
  const kv::PatientRecord input = study();
  const kv::SamplingFormat format = kv::prePostPre();
  const kv::ModelParameters line{0.40f, 0.10f};
  kv::NullModelUi ui;
  for (auto _ : state) {
    kv::PatientRecord r = input;
    kv::calculatePatient(r, format, line, ui);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_CalculatePatient);

}  // namespace
