// A unit's history as one PDF: 150 patients with 24 monthly studies each
// (3,600 studies), from the pages' items to the document's bytes, and the
// same as CSV. The PDF's size is reported as a counter.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "kelvida/reports/patient_history.h"
#include "print/pdf_document.h"
#include "support/worked_example.h"

namespace {

// Builds the same input on every call: all values derive from the patient index p and month index
// m, so runs stay comparable. Each study starts from the worked example and is calculated before
// it joins the history.
std::vector<kv::PatientHistory> unitHistory() {
  std::vector<kv::PatientHistory> patients;
  for (int p = 0; p < 150; ++p) {
    kv::PatientHistory h;
    char name[32], unit[16];
    std::snprintf(name, sizeof name, "PATIENT %03d, A", p);
    std::snprintf(unit, sizeof unit, "U%07d", p);
    h.name = name;
    h.unitno = unit;
    h.files = {"C:\\DATA\\PATIENT.BAB"};
    for (int m = 0; m < 24; ++m) {
      kv::PatientRecord r = kv::test::workedExample();
      r.name = name;
      r.unitno = unit;
      char date[16];
      // The day stays within 1 to 28, so the date exists in every month, February included.
      // Patient 5 in month 13 gets 02/19/26.
      std::snprintf(date, sizeof date, "%02d/%02d/%02d", m % 12 + 1, 1 + (p + m) % 28, 25 + m / 12);
      r.date = date;
      r.dialyzer = "CA-150";
      // BUN-2 cycles through seven values from 0.26 to 0.32, so neighbouring studies differ.
      r.bun2 = 0.26f + 0.01f * static_cast<float>((p + m) % 7);
      r.wt2 = 68 + static_cast<float>((p * 7 + m) % 9) * 0.4f;
      kv::addStudy(h, kv::test::calculated(r), kv::SamplingOrder::kPrePostPre);
    }
    kv::orderByDate(h);
    patients.push_back(std::move(h));
  }
  return patients;
}

void BM_HistoryPdf150x24(benchmark::State& state) {
  // Built outside the loop, so the time covers only the printout, its paging and the PDF.
  const std::vector<kv::PatientHistory> patients = unitHistory();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string pdf = kv::pdfDocument(
        kv::printedPages(kv::historyPrintout(patients, "01-02-2027", true)), kv::PaperSize::A4);
    bytes = pdf.size();
    benchmark::DoNotOptimize(pdf.data());
  }
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
// Processor time is counted for the whole process, including any threads besides the main one.
BENCHMARK(BM_HistoryPdf150x24)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_HistoryCsv150x24(benchmark::State& state) {
  const std::vector<kv::PatientHistory> patients = unitHistory();
  for (auto _ : state) {
    const std::string csv = kv::historyCsv(patients);
    benchmark::DoNotOptimize(csv.data());
  }
}
BENCHMARK(BM_HistoryCsv150x24)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
