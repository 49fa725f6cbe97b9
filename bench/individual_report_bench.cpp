// Processor time of printing 150 individual report pages (the patient
// limit), each record unpacked from its file bytes as the report reads it.
#include <benchmark/benchmark.h>

#include "console/console.h"
#include "console/scripted_terminal.h"
#include "kelvida/reports/individual_report.h"
#include "support/worked_example.h"

namespace {

void BM_IndividualReportPages(benchmark::State& state) {
  kv::PatientRecord study = kv::test::workedExample();
  study.name = "DOE, JOHN";
  const kv::RecordBytes bytes = kv::packRecord(kv::test::calculated(study));

  kv::ScriptedTerminal term;
  kv::RecordingPrinter printer;
  kv::Console con(term, printer);
  kv::PrinterRecord codes;
  codes.form_feed = "\f";
  codes.elongated_print = "\x1bW1";
  codes.elongated_off = "\x1bW0";
  for (auto _ : state) {
    kv::PrintJob job(con, codes);
    kv::PageWriter page(job);
    for (int n = 0; n < kv::kPatientLimit; ++n)
      kv::printIndividualPage(page, kv::unpackRecord(bytes.data()), kv::prePostPre(), codes);
    job.finish();
    benchmark::DoNotOptimize(printer.jobs.back().data());
    printer.jobs.clear();
  }
}
BENCHMARK(BM_IndividualReportPages)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
