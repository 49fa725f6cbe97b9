// Processor time of a complete summary of a full file (150 patients):
// every row, the sums and the mean and SD rows, as the printer gets them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kelvida/reports/summary_reports.h"
#include "support/worked_example.h"

namespace {

void BM_CompleteSummary150(benchmark::State& state) {
  std::vector<kv::PatientRecord> patients;
  for (int i = 1; i <= kv::kPatientLimit; ++i) {
    kv::PatientRecord r = kv::test::workedExample();
    r.name = "PATIENT " + std::to_string(i);
    r.vd = 41870.0f + static_cast<float>(i);
    r.g = 7.71f;
    r.kd_est = 201;
    r.t_trgt = static_cast<int16_t>(200 + i);
    patients.push_back(r);
  }
  for (auto _ : state) {
    kv::Printout out = kv::completeSummaryPrintout(patients, kv::SamplingOrder::kPrePostPre,
                                                   "DIALYSIS UNIT", "01-02-1993");
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_CompleteSummary150)->Unit(benchmark::kMillisecond);

}  // namespace
