// Time of one complete study calculation (three ten-pass iterations).
#include <benchmark/benchmark.h>

#include "model/kinetic_model.h"
#include "support/worked_example.h"

namespace {

void BM_CalculatePatient(benchmark::State& state) {
  const kv::PatientRecord input = kv::test::workedExample();
  const kv::SamplingFormat format = kv::prePostPre();
  const kv::ModelParameters line{0.40f, 0.10f};
  kv::NullModelUi ui;
  for (auto _ : state) {
    // The calculation stores its results in the record it is given, so each pass takes a fresh
    // copy; otherwise it would start from the previous pass's results. The copy is timed too.
    kv::PatientRecord r = input;
    kv::calculatePatient(r, format, line, ui);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_CalculatePatient);

}  // namespace
