// Reports-menu choice 8 on the scripted console: the history of each
// selected patient from its individual file and the open file, printed on
// a raw printer as the table alone and on a drawing one with its charts.
#include "kelvida/screens/history_screen.h"

#include <gtest/gtest.h>

#include "support/golden_screen.h"

#include <fstream>
#include <sstream>

#include "kelvida/reports/history_studies.h"
#include "kelvida/reports/patient_history.h"
#include "kelvida/screens/load_file.h"
#include "kelvida/screens/patient_files.h"
#include "print/pdf_check.h"
#include "print/printed_pages.h"

namespace kv::test {
namespace {

// A printer that renders its jobs as PDF, as --print-to pdf does.
struct PdfPrinter : RecordingPrinter {
  PrintRendering rendering() const override { return {PrintFormat::Pdf, PaperSize::A4}; }
};

std::string squeezed(const std::string& s) {
  std::istringstream in(s);
  std::string word, out;
  while (in >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The lines of a job's text that begin with a study date.
std::vector<std::string> rowsOf(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::string s = squeezed(line);
    if (s.size() >= 8 && s[2] == '/' && s[5] == '/') rows.push_back(s);
  }
  return rows;
}

struct HistoryScreenTest : ::testing::Test {
  TestEnv env;
  PdfPrinter pdf_printer;
  Console pdf_console{env.term, pdf_printer};

  // The open file WARD.BAB: SMITH's study of December (also the last of
  // his individual file) and JONES's, who has no individual file. SMITH's
  // file holds his twelve studies, the later half appended first.
  void SetUp() override {
    std::string smith = historyFile(7, 12) + historyFile(1, 6);
    env.dir.write("SMITH.BAB", smith);
    env.dir.write("WARD.BAB",
                  recordBytes(historyStudy(12)) + recordBytes(historyStudy(3, "JONES, ANN", "U7")));
  }

  // `after` checks the screen at the key after the printer-preparation
  // screen's (the one that lets the pages print when a file had trouble).
  void run(Kelvida& k, std::function<void(const Screen&)> after = {}) {
    env.press("<ret>");
    k.setup.block.entered_file_name = "WARD.BAB";
    k.session.system_date = [] { return std::string("01-02-2027"); };
    k.setup.config.printer.compressed_print = "<CP>";
    k.setup.config.printer.form_feed = "<FF>";
    runOp([&] { loadPatientFile(k); });
    k.patients.selectAll();
    env.press(" ");  // at the printer-preparation screen: print
    if (after) env.then(after).press("<ret>");
    runOp([&] { EXPECT_EQ(patientHistory(k), AfterReport::ReportsMenu); });
  }

  std::vector<std::string> expectedRows() const {
    std::vector<std::string> rows;
    PatientHistory smith, jones;
    for (int i = 1; i <= 12; ++i) addStudy(smith, historyStudy(i), SamplingOrder::kPrePostPre);
    addStudy(jones, historyStudy(3, "JONES, ANN", "U7"), SamplingOrder::kPrePostPre);
    smith.name = "SMITH", jones.name = "JONES";
    for (const std::string& r : rowsOf(plainTextOf(historyPrintout({smith, jones}, "x", false))))
      rows.push_back(r);
    return rows;
  }
  static std::string plainTextOf(const Printout& items) { return plainText(items); }
};

TEST_F(HistoryScreenTest, RawPrinterGetsTheTablesInCompressedPrintEachStudyOnceByDate) {
  Kelvida k{env.con, env.fs};
  run(k);
  ASSERT_EQ(env.printer.jobs.size(), 1u);
  const std::string job = env.printer.jobs[0];
  EXPECT_TRUE(job.starts_with("<CP>")) << job.substr(0, 40);
  const std::vector<std::string> rows = rowsOf(job);
  ASSERT_EQ(rows.size(), 13u) << job;
  EXPECT_EQ(rows, expectedRows());
  for (int i = 1; i <= 12; ++i) EXPECT_TRUE(rows[i - 1].starts_with(monthDate(i))) << rows[i - 1];
  EXPECT_TRUE(rows[12].starts_with("03/05/26")) << rows[12];
  EXPECT_NE(job.find("PATIENT: SMITH, JOHN    UNIT #: U123    STUDIES: 12    FIRST: 01/05/26    "
                     "LAST: 12/05/26"),
            std::string::npos);
  EXPECT_NE(job.find("FILES: SMITH.BAB, WARD.BAB"), std::string::npos);
  EXPECT_NE(job.find("PATIENT: JONES, ANN    UNIT #: U7    STUDIES: 1    FIRST: 03/05/26"),
            std::string::npos);
  EXPECT_NE(job.find("FILES: WARD.BAB\r\n"), std::string::npos);
  // Nothing is written into the patient files.
  EXPECT_EQ(env.dir.read("SMITH.BAB"), historyFile(7, 12) + historyFile(1, 6));
  EXPECT_FALSE(std::filesystem::exists(env.dir.path() / "JONES.BAB"));
}

TEST_F(HistoryScreenTest, ScreenNamesEachPatientWithItsStudiesAndTheTroubleOfItsFile) {
  // A study of another patient whose name gives the same file, and a cut tail.
  env.dir.write("SMITH.BAB", historyFile(1, 11) +
                                 recordBytes(historyStudy(5, "SMITH, JOE", "U999")) +
                                 std::string(50, 'x'));
  Kelvida k{env.con, env.fs};
  bool seen = false;
  run(k, [&](const Screen& s) {
    seen = true;
    EXPECT_TRUE(showsScreen(s, R"(
PATIENT HISTORY FROM FILE WARD.BAB

SMITH, JOHN       12 studies
  SMITH.BAB: cut inside record 13 (50 of 128 bytes);
  SMITH.BAB: 1 study of another patient (unit number
JONES, ANN        1 study

TROUBLE WITH FILES AS SHOWN; PRESS ANY KEY TO PRINT
)",
                            {.top = 1, .bottom = 8, .left = 1, .right = 52}));
  });
  EXPECT_TRUE(seen);
  ASSERT_EQ(env.printer.jobs.size(), 1u);
  const std::string job = env.printer.jobs[0];
  EXPECT_NE(
      job.find("NOTE: SMITH.BAB: cut inside record 13 (50 of 128 bytes); that record is left out"),
      std::string::npos);
  EXPECT_NE(job.find("NOTE: SMITH.BAB: 1 study of another patient (unit numbers differ) left out"),
            std::string::npos);
  EXPECT_EQ(rowsOf(job).size(), 13u);  // eleven and the open file's twelfth, and JONES
}

// A link where the individual file would be is not read through: the
// patient's page has the open file's study and names the trouble.
TEST_F(HistoryScreenTest, ALinkAtTheIndividualFileIsNotReadThrough) {
  std::filesystem::remove(env.dir.path() / "SMITH.BAB");
  env.dir.write("OTHER.BAB", historyFile(1, 6));
  std::filesystem::create_symlink(env.dir.path() / "OTHER.BAB", env.dir.path() / "SMITH.BAB");
  Kelvida k{env.con, env.fs};
  run(k, [](const Screen&) {});
  ASSERT_EQ(env.printer.jobs.size(), 1u);
  const std::string job = env.printer.jobs[0];
  EXPECT_NE(job.find("PATIENT: SMITH, JOHN    UNIT #: U123    STUDIES: 1 "), std::string::npos)
      << job;
  EXPECT_NE(job.find("NOTE: SMITH.BAB: cannot be read (failure 94"), std::string::npos) << job;
  EXPECT_EQ(rowsOf(job).size(), 2u);
}

TEST_F(HistoryScreenTest, DrawingPrinterGetsThePagesWithChartsAsOnePdf) {
  Kelvida k{pdf_console, env.fs};
  run(k);
  ASSERT_EQ(pdf_printer.jobs.size(), 1u);
  const std::string pdf = pdf_printer.jobs[0];
  ASSERT_TRUE(pdf.starts_with("%PDF-"));
  const std::filesystem::path file = env.dir.path() / "job.pdf";
  std::ofstream(file, std::ios::binary) << pdf;
  EXPECT_EQ(pdfPageCount(file), 2);
  EXPECT_EQ(renderedImages(file, env.dir.path() / "png"), 2);
  std::vector<std::string> words;
  for (const PdfWord& w : pdfPageWords(file, 1)) words.push_back(w.text);
  for (const char* title : {"spKt/V", "URR", "nPCR", "BUN", "weight"})
    EXPECT_NE(std::find(words.begin(), words.end(), std::string(title)), words.end()) << title;
}

}  // namespace
}  // namespace kv::test
