// Time and size of a PDF of 150 individual-report-like pages (a patient's
// page each: the elongated name, some forty lines of figures, a form feed).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "print/pdf_document.h"

namespace {

// Returns one flat list in print order: the margin control once, then 47 items per page, so 150
// pages give 7,051 items.
std::vector<kv::PrintItem> reportPages(int pages) {
  using C = kv::PrinterControl;
  std::vector<kv::PrintItem> items{kv::PrintItem::ofControl(C::MarginCol5)};
  for (int p = 1; p <= pages; ++p) {
    items.push_back(kv::PrintItem::ofText(
        "              UREA KINETIC MODELLING REPORT       12-22-2026\r\n\r\n"));
    items.push_back(kv::PrintItem::ofText("NAME: "));
    items.push_back(kv::PrintItem::ofControl(C::ElongatedPrint));
    items.push_back(kv::PrintItem::ofText("PATIENT " + std::to_string(p)));
    // Ends the elongated print before the unit number, so only the patient's name is set wide.
    items.push_back(kv::PrintItem::ofControl(C::ElongatedOff));
    items.push_back(kv::PrintItem::ofText("     UNIT NO: 4711-" + std::to_string(p) + "\r\n"));
    for (int line = 0; line < 40; ++line)
      items.push_back(
          kv::PrintItem::ofText("  BUN-" + std::to_string(line % 3 + 1) +
                                "   84.5 MG/DL   WT  71.2 KG   QB 300   QD 500   KD  212.5\r\n"));
    // Each page closes with its own form feed, the last one too.
    items.push_back(kv::PrintItem::ofControl(C::FormFeed));
  }
  return items;
}

void BM_PdfOf150ReportPages(benchmark::State& state) {
  // The items are made once, before timing starts, so the loop measures rendering alone.
  const std::vector<kv::PrintItem> items = reportPages(150);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string pdf = kv::renderedJob(items, {kv::PrintFormat::Pdf, kv::PaperSize::A4});
    bytes = pdf.size();
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PdfOf150ReportPages)->Unit(benchmark::kMillisecond);

}  // namespace
