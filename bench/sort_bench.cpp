// Time of sorting a full selection of 150 patients by one variable: the
// keys of the records, then the shell sort with halving gaps.
#include <benchmark/benchmark.h>

#include <vector>

#include "kelvida/reports/sort_keys.h"

namespace {

void BM_SortHundredFifty(benchmark::State& state) {
  const int variable = static_cast<int>(state.range(0));
  std::vector<kv::PatientRecord> records(150);
  for (int i = 0; i < 150; ++i) {
    kv::PatientRecord& r = records[static_cast<std::size_t>(i)];
    r.unitno = std::to_string((i * 61) % 150);
    r.qb = static_cast<int16_t>((i * 37) % 150);
    r.g = 5 + static_cast<float>((i * 13) % 17);
    r.vd = 30000 + static_cast<float>((i * 53) % 150) * 100;
  }
  for (auto _ : state) {
    std::vector<kv::SortKey> keys;
    std::vector<int> order;
    for (int i = 0; i < 150; ++i) {
      keys.push_back(kv::sortKey(variable, records[static_cast<std::size_t>(i)], {}));
      order.push_back(i + 1);
    }
    kv::shellSort(keys, order, kv::sortsByText(variable));
    benchmark::DoNotOptimize(order);
  }
}
// Unit number (text), blood flow, protein catabolic rate.
BENCHMARK(BM_SortHundredFifty)->Arg(2)->Arg(10)->Arg(15);

}  // namespace
