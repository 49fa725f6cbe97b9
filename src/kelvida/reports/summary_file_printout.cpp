#include "kelvida/reports/summary_file_printout.h"

#include <array>
#include <ctime>

#include "records/summary_file.h"
#include "text/numtext.h"

namespace kv {

namespace {

// The picture of each quantity, in the order of the records.
constexpr std::array<const char*, kSummaryQuantities> kPictures = {
    "#.#", "###.#", "##.#", "##.#",  "###", "###", "###", "##.#",
    "###", "###",   "##.#", "###.#", "###", "###", "##.#"};

// A form feed and the heading come before every 35th record, so each page
// holds 17 patients.
constexpr int kRecordsPerPage = 35;

const std::string kUnderline(132, '_');

void heading(PageWriter& out) {
  out.line(
      " PATIENT NAME     UNIT #     FIRST      LAST      #/    wt     dW    DUR  INT   QB   KD"
      "    KR   TAC APRE  PCR   VD     ----IDEAL----");
  out.line(
      "                             DATE       DATE      WK    ----Kg----   --hrs---  "
      "----ml/min----   -mg/dl-   g/kg  %BW    TAC  PRE  hrs");
  out.line(kUnderline);
  out.line();
}

std::string valuesText(const SummaryValues& values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) text += picture(kPictures[i], values[i]) + "  ";
  return text;
}

}  // namespace

void printSummaryFile(PageWriter& out, const std::vector<RecordBytes>& records,
                      const std::string& date) {
  out.job().control(PrinterControl::MarginCol0);
  out.job().control(PrinterControl::CompressedPrint);
  out.line("                                                DIALYSIS KELVIDA SUMMARY REPORT");
  out.line("                                                            MEANS & SD");
  out.line(std::string(62, ' ') + date);
  out.line();
  heading(out);

  // Kept wider than a single: means near the top of its range would add up
  // past it, while their mean never leaves it.
  std::array<double, kSummaryQuantities> totals{};
  const int count = int(records.size());
  int r = 0;
  for (;;) {
    ++r;
    if (r % kRecordsPerPage == 0) {
      out.formFeed();
      heading(out);
    }
    if (r > count) break;
    const SummaryLine mean = readSummaryRecord(records[std::size_t(r - 1)]);
    out.line(textPicture("\\                \\", mean.name) +
             textPicture("\\      \\", mean.unitno) + "  " +
             textPicture("\\        \\", mean.first_date) +
             textPicture("\\        \\", mean.last_date) + "  " + valuesText(mean.values));
    for (std::size_t i = 0; i < totals.size(); ++i) totals[i] += mean.values[i];

    ++r;
    // A file cut after a mean record has no SD record to print: it takes
    // the empty line of a blank one.
    const SummaryLine sd =
        r <= count ? readSummaryRecord(records[std::size_t(r - 1)]) : SummaryLine{};
    if (r > count || sd.name == std::string(17, ' ')) {
      out.line();
    } else {
      out.line(sd.name + sd.unitno + sd.first_date + std::string(17, ' ') + valuesText(sd.values));
      out.line();
    }
  }

  out.line(kUnderline);
  SummaryValues centre{};
  // Twice the totals over the records read: the mean over the patients of
  // their means.
  const double records_read = r - 1;
  if (r > 1)
    for (std::size_t i = 0; i < centre.size(); ++i)
      centre[i] = float(totals[i] * 2.0 / records_read);
  // The last line has no line end: the form feed follows the values.
  out.job().text("  MEAN CENTER VALUES                              " + valuesText(centre));
  out.job().control(PrinterControl::FormFeed);
  out.job().control(PrinterControl::NormalPrint);
}

}  // namespace kv
