// The reports' print jobs rendered: every PDF page, read back with poppler,
// holds its page of the job line for line and column for column, nothing
// cut off; and the text destination is the raw stream less its controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

#include "kelvida/reports/entry_sheets.h"
#include "kelvida/reports/individual_report.h"
#include "kelvida/reports/summary_file_printout.h"
#include "kelvida/reports/summary_reports.h"
#include "print/page_writer.h"
#include "print/pdf_check.h"
#include "print/pdf_document.h"
#include "records/summary_file.h"
#include "support/test_env.h"
#include "support/worked_example.h"

namespace kv::test {
namespace {

using C = PrinterControl;
using Lines = std::vector<std::string>;

// Every control a marker no report prints, so the raw stream shows them.
PrinterRecord markedPrinter() {
  return {"MARKED",   "\x1b[FF]", "\x1b[CP]", "\x1b[EP]", "\x1b[EO]",  "\x1b[UD]",
          "\x1b[BI]", "\x1b[MI]", "\x1b[M0]", "\x1b[M5]", "\x1b[M10]", "\x1b[NP]"};
}

// The end every printout shares, after its last page.
void commonEnd(PrintJob& job) {
  for (C c : {C::MarginCol0, C::Bidirectional, C::NormalPrint}) job.control(c);
}

// The items of a report printed on a recording job, as its screen prints it.
std::vector<PrintItem> jobOf(const std::function<void(PrintJob&)>& print) {
  TestEnv env(false);
  PrintJob job(env.con, markedPrinter());
  print(job);
  job.finish();
  return job.items();
}

void send(PrintJob& job, const std::vector<PrintItem>& items) {
  for (const PrintItem& item : items) job.item(item);
}

PatientRecord patient(const std::string& name) {
  PatientRecord r = workedExample();
  r.name = name;
  r.unitno = "A1234567";
  r.date = "03/14/89";
  r.dialyzer = "HEMO-180";
  r.qb = 300, r.kd_est = 201, r.t_trgt = 248, r.vd = 41870, r.g = 7.71f, r.g_est = 7.9f;
  r.tac = .5f, r.pre_mean = .78f, r.tac_trgt = .55f, r.pre_trgt = .85f;
  return r;
}

std::vector<PatientRecord> patients(int n) {
  std::vector<PatientRecord> out;
  for (int i = 1; i <= n; ++i) out.push_back(patient("PATIENT " + std::to_string(i)));
  return out;
}

std::vector<PrintItem> individualPage(const SamplingFormat& format) {
  return jobOf([&](PrintJob& job) {
    job.control(C::MarginCol5);
    PageWriter page(job);
    printIndividualPage(page, patient("WASHINGTON, MARTA"), format, markedPrinter());
    job.control(C::MarginCol0);
    commonEnd(job);
  });
}

std::vector<PrintItem> printout(const Printout& items) {
  return jobOf([&](PrintJob& job) {
    send(job, items);
    commonEnd(job);
  });
}

// Twenty patients' mean and SD records: two pages of 17 patients at most,
// every value as wide as its column allows.
std::vector<PrintItem> summaryFilePrintout() {
  std::vector<RecordBytes> records;
  for (int i = 1; i <= 20; ++i) {
    SummarySums sums;
    for (float d : {-1.0f, 0.0f, 1.0f})
      sums.add({9.5f + d / 10, 123.4f + d, 45.6f + d, 12.3f + d, 240 + d, 999 + d, 201 + d,
                1.5f + d / 10, 55 + d, 85 + d, 1.1f + d / 10, 57.1f + d, 248 + d, 85 + d,
                4.2f + d / 10});
    records.push_back(meanRecord(
        {"SUMMARY PATIENT " + std::to_string(i % 10), "U1234567", "01/04/24", "03/06/24"}, sums));
    records.push_back(sdRecord(sums));
  }
  return jobOf([&](PrintJob& job) {
    PageWriter out(job);
    printSummaryFile(out, records, "01-02-1993");
    commonEnd(job);
  });
}

// Both sheets for 30 patients, as the entry-sheet screen prints them.
std::vector<PrintItem> entrySheets() {
  return jobOf([](PrintJob& job) {
    PageWriter out(job);
    const auto print = [&](const std::vector<SheetPage>& pages) {
      for (const SheetPage& page : pages) {
        for (const std::string& line : page) out.line(line);
        out.formFeed();
      }
    };
    job.control(C::Unidirectional);
    job.control(C::MarginCol10);
    out.line();
    print(entrySheet1(patients(30), "01-02-1993"));
    job.control(C::Unidirectional);
    print(entrySheet2(30, SamplingOrder::kPrePostPre, "01-02-1993"));
    commonEnd(job);
  });
}

// The job's pages as lines of characters, worked out from the items alone:
// a form feed ends a page, and elongated text reads as poppler reads double
// width characters, each word in the column where it starts.
std::vector<Lines> jobPages(const std::vector<PrintItem>& items) {
  std::vector<Lines> pages(1);
  std::string line, elongated;
  bool in_elongated = false;
  const auto flushElongated = [&] {
    std::string wide(2 * elongated.size(), ' ');
    for (size_t i = 0; i < elongated.size(); ++i)
      if (elongated[i] != ' ' && (i == 0 || elongated[i - 1] == ' '))
        wide.replace(2 * i, elongated.find(' ', i) - i,
                     elongated.substr(i, elongated.find(' ', i) - i));
    line += wide;
    elongated.clear();
  };
  for (const PrintItem& item : items) {
    if (item.control == C::FormFeed) {
      // a last row may end in the form feed itself, without a line end
      if (!line.empty()) pages.back().push_back(line);
      line.clear();
      pages.emplace_back();
    }
    if (item.control == C::ElongatedPrint) in_elongated = true;
    if (item.control == C::ElongatedOff) {
      flushElongated();
      in_elongated = false;
    }
    for (char ch : item.text) {
      if (ch == '\n') {
        pages.back().push_back(line);
        line.clear();
      } else if (ch != '\r') {
        (in_elongated ? elongated : line) += ch;
      }
    }
  }
  if (!line.empty()) pages.back().push_back(line);
  if (pages.back().empty()) pages.pop_back();  // a final form feed makes no page
  return pages;
}

size_t widest(const Lines& lines) {
  size_t w = 0;
  for (const std::string& l : lines) w = std::max(w, l.find_last_not_of(' ') + 1);
  return w;
}

// A4 in points, and the row of the printer's grid (66 lines on 11 inches,
// scaled to fit inside the quarter-inch margin and centred) at a height
// measured from the paper's top.
constexpr struct { double width = 595.276, height = 841.89; } kA4;
int gridRow(double y) {
  const double scale = std::min((kA4.width - 36) / (8 * 72), (kA4.height - 36) / (11 * 72));
  const double top = (kA4.height - 11 * 72 * scale) / 2;
  return int((y - top) / (12 * scale));
}

struct ReportCase {
  const char* name;
  std::vector<PrintItem> items;
  double chars_per_inch;
  int pages;
  size_t columns;  // the widest line of the job, its margin left out
};

std::vector<ReportCase> reportCases() {
  return {
      {"individual page, pre-post-pre", individualPage(prePostPre()), 10, 1, 71},
      {"individual page, post-pre-post", individualPage(postPrePost()), 10, 1, 71},
      {"complete summary of 3",
       printout(completeSummaryPrintout(patients(3), SamplingOrder::kPrePostPre, "THREE PATIENTS",
                                        "01-02-1993")),
       kCompressedPitch, 1, 132},
      {"complete summary of 30",
       printout(completeSummaryPrintout(patients(30), SamplingOrder::kPostPrePost,
                                        "THIRTY PATIENTS", "01-02-1993")),
       kCompressedPitch, 2, 132},
      {"short summary's copy", printout(shortSummaryPrintout(patients(12), "01-02-1993")), 10, 1,
       0},
      {"summary-file printout", summaryFilePrintout(), kCompressedPitch, 2, 132},
      {"entry sheets #1 and #2", entrySheets(), 10, 4, 70},
  };
}

TEST(RenderedReports, EveryPdfPageHoldsItsPageOfTheJob) {
  TempDir dir{false};
  const std::vector<ReportCase> cases = reportCases();
  for (size_t i = 0; i < cases.size(); ++i) {
    const ReportCase& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::vector<Lines> pages = jobPages(c.items);
    ASSERT_EQ(int(pages.size()), c.pages);
    if (c.columns) {
      size_t job_columns = 0;
      for (const Lines& page : pages) job_columns = std::max(job_columns, widest(page));
      EXPECT_EQ(job_columns, c.columns);  // the fixture fills the width it claims
    }
    const std::filesystem::path file = dir / ("report-" + std::to_string(i) + ".pdf");
    const std::string bytes = renderedJob(c.items, {PrintFormat::Pdf, PaperSize::A4});
    std::ofstream(file, std::ios::binary) << bytes;
    ASSERT_EQ(pdfPageCount(file), c.pages);
    for (int p = 1; p <= c.pages; ++p) {
      EXPECT_EQ(pdfPageLines(file, p, c.chars_per_inch, PaperSize::A4),
                gridLines(pages[size_t(p) - 1]))
          << "page " << p;
      // Each word inside the quarter-inch margin and on the row of its line:
      // the rows printed on are the job's non-blank lines.
      std::set<int> rows_printed, rows_of_job;
      for (const PdfWord& w : pdfPageWords(file, p)) {
        EXPECT_GE(w.x_min, 18 - 0.5) << w.text << " on page " << p;
        EXPECT_LE(w.x_max, kA4.width - 18 + 0.5) << w.text << " on page " << p;
        EXPECT_GE(w.y_min, 18 - 0.5) << w.text << " on page " << p;
        EXPECT_LE(w.y_max, kA4.height - 18 + 0.5) << w.text << " on page " << p;
        rows_printed.insert(gridRow((w.y_min + w.y_max) / 2));
      }
      const Lines& job_page = pages[size_t(p) - 1];
      for (size_t row = 0; row < job_page.size(); ++row)
        if (job_page[row].find_first_not_of(' ') != std::string::npos) rows_of_job.insert(int(row));
      EXPECT_EQ(rows_printed, rows_of_job) << "page " << p;
    }
    EXPECT_EQ(renderedImages(file, dir / (file.stem().string() + "-png")), c.pages);
  }
}

// The name on an individual page prints elongated: its characters twice as
// wide as the heading's.
TEST(RenderedReports, TheIndividualPageNameIsDoubleWidth) {
  TempDir dir{false};
  const std::filesystem::path file = dir / "individual.pdf";
  std::ofstream(file, std::ios::binary)
      << renderedJob(individualPage(prePostPre()), {PrintFormat::Pdf, PaperSize::A4});
  double heading = 0, name = 0;
  for (const PdfWord& w : pdfPageWords(file, 1)) {
    const double per_char = (w.x_max - w.x_min) / double(w.text.size());
    if (w.text == "KELVIDA") heading = per_char;
    if (w.text == "WASHINGTON,") name = per_char;
  }
  ASSERT_GT(heading, 0);
  EXPECT_NEAR(name / heading, 2.0, 0.05);
}

// The text destination holds what the printer would get, without the
// control strings: a form feed where the job asked for one.
TEST(RenderedReports, TheTextDestinationIsTheRawStreamLessItsControlStrings) {
  const PrinterRecord printer = markedPrinter();
  for (const ReportCase& c : reportCases()) {
    SCOPED_TRACE(c.name);
    TestEnv env(false);
    {
      PrintJob job(env.con, printer);
      send(job, c.items);
      job.finish();
    }
    std::string raw = env.printer.jobs.at(0);
    for (size_t at; (at = raw.find('\x1b')) != std::string::npos;) {
      const size_t end = raw.find(']', at) + 1;
      raw.replace(at, end - at, raw.compare(at, end - at, printer.form_feed) == 0 ? "\f" : "");
    }
    EXPECT_EQ(renderedJob(c.items, {PrintFormat::Text, PaperSize::A4}), raw);
  }
}

}  // namespace
}  // namespace kv::test
