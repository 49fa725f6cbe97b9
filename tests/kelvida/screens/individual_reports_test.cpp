// Reports-menu choice 3: the run over the selected patients, its questions,
// the stop switch and what reaches the printer.
#include <gtest/gtest.h>

#include "kelvida/reports/individual_report.h"
#include "kelvida/screens/individual_reports.h"
#include "kelvida/screens/patient_files.h"
#include "kelvida/shell/main_menu.h"
#include "kelvida/state/journal_writes.h"
#include "support/golden_screen.h"
#include "support/test_env.h"

namespace kv::test {
namespace {

// Occurrences of `what` in `text`.
int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The names printed on the name lines of a job, in page order.
std::vector<std::string> printedNames(const std::string& job) {
  std::vector<std::string> names;
  for (std::size_t at = job.find("<EL>"); at != std::string::npos; at = job.find("<EL>", at + 1))
    names.push_back(job.substr(at + 4, job.find("<EO>", at) - at - 4));
  return names;
}

struct IndividualReportsTest : ::testing::Test {
  TestEnv env;
  Kelvida k{env.con, env.fs};

  // WARD.BAB with patients P1..Pn, open, with the given selection.
  void ward(int n, const std::vector<int>& selection) {
    env.dir.write("WARD.BAB", patientFile(n));
    RecordFile file = env.fs.openRecords("WARD.BAB", false);
    const NameList names = readNames(file);
    k.patients.open(std::move(file), "WARD.BAB", names);
    k.patients.select(selection, "");
    k.setup.block.entered_file_name = "WARD.BAB";
    k.setup.block.data_directory = "";
    PrinterRecord& p = k.setup.config.printer;
    p.form_feed = "<FF>";
    p.elongated_print = "<EL>";
    p.elongated_off = "<EO>";
    p.margin_col0 = "<M0>";
    p.margin_col5 = "<M5>";
    p.bidirectional = "<BI>";
    p.normal_print = "<NP>";
  }

  std::string job() const { return env.printer.jobs.at(0); }
};

TEST_F(IndividualReportsTest, OnePatientOnePageAndNoQuestion) {
  ward(2, {2});
  env.press(" ");
  EXPECT_EQ(individualReports(k), AfterReport::ReportsMenu);
  EXPECT_EQ(env.term.keysLeft(), 0u);
  ASSERT_EQ(env.printer.jobs.size(), 1u);
  const std::string& bytes = job();
  EXPECT_EQ(bytes.substr(0, 4 + 43), "<M5>                         KELVIDA ANALYSIS\r\n");
  EXPECT_TRUE(endsWith(bytes, "1983\r\n<FF><M0><M0><BI><NP>")) << bytes;
  EXPECT_EQ(printedNames(bytes), std::vector<std::string>{"P2               "});
  EXPECT_FALSE(shows(env, "ANOTHER REPORT"));
  EXPECT_FALSE(env.printer.in_job);
}

TEST_F(IndividualReportsTest, QuestionsAfterEveryPageButTheLastInSelectionOrder) {
  ward(3, {3, 1, 2});
  env.press(" ").then([&](const Screen& s) {
    EXPECT_TRUE(showsScreen(s, R"(
         PRINTING SINGLE PATIENT REPORTS FOR FILE WARD.BAB
ANOTHER REPORT (Y/N) Y
)",
                            {.top = 12, .bottom = 13, .left = 1, .right = 58}));
    EXPECT_EQ(count(env.printer.current, "<FF>"), 1);  // the first page is out
  });
  env.press("Y").then([&](const Screen& s) {
    EXPECT_EQ(s.rowText(15).substr(0, 31), "STOP AFTER EACH REPORT? (Y/N) Y");
  });
  env.press("<ret>").then([&](const Screen& s) {  // Enter keeps the switch on
    EXPECT_EQ(s.rowText(17).substr(0, 22), "ANOTHER REPORT (Y/N) Y");
  });
  env.press("yy");
  // A question after the last page would ask for a key the script has not.
  EXPECT_EQ(individualReports(k), AfterReport::ReportsMenu);
  EXPECT_TRUE(k.session.stop_after_each_report);
  EXPECT_EQ(printedNames(job()), (std::vector<std::string>{"P3               ", "P1               ",
                                                           "P2               "}));
  EXPECT_EQ(count(job(), "<FF>"), 3);
}

TEST_F(IndividualReportsTest, NoToAnotherReportEndsTheRunAfterThatPage) {
  ward(3, {1, 2, 3});
  env.press(" N");
  EXPECT_EQ(individualReports(k), AfterReport::ReportsMenu);
  EXPECT_EQ(printedNames(job()), std::vector<std::string>{"P1               "});
  EXPECT_TRUE(endsWith(job(), "<FF><M0><M0><BI><NP>")) << job();
  EXPECT_TRUE(k.session.stop_after_each_report);
}

// "N" to the stop question lets the rest run, and every later run too.
TEST_F(IndividualReportsTest, StopSwitchTurnedOffLastsForLaterRuns) {
  ward(3, {1, 2, 3});
  env.press(" YN");
  individualReports(k);
  EXPECT_FALSE(k.session.stop_after_each_report);
  EXPECT_EQ(count(job(), "<FF>"), 3);

  env.press(" ");
  individualReports(k);
  EXPECT_EQ(env.term.keysLeft(), 0u);
  ASSERT_EQ(env.printer.jobs.size(), 2u);
  EXPECT_EQ(count(env.printer.jobs[1], "<FF>"), 3);
}

TEST_F(IndividualReportsTest, EscAtThePreparationScreenPrintsNothing) {
  ward(2, {1, 2});
  env.press("<esc>");
  EXPECT_EQ(individualReports(k), AfterReport::ReportsMenu);
  EXPECT_TRUE(env.printer.jobs.empty());
  EXPECT_EQ(env.printer.current, "");
}

// The printer fails on the second page: the message, the main menu, the
// job ended with what was printed, and no common end.
TEST_F(IndividualReportsTest, PrinterNotReadyGoesToTheMainMenuWithTheJobEnded) {
  ward(2, {1, 2});
  env.press(" ");
  env.press("Y").then([&](const Screen&) { env.printer.fail_number = 25; });
  env.press("Y").then(
      [&](const Screen&) { EXPECT_TRUE(shows(env, "PRINTER NOT READY")) << env.dump(); });
  env.press("<ret>");
  bool to_menu = false;
  try {
    individualReports(k);
  } catch (const ToMenu&) {
    to_menu = true;
  }
  EXPECT_TRUE(to_menu);
  ASSERT_EQ(env.printer.jobs.size(), 1u);
  EXPECT_EQ(printedNames(job()), std::vector<std::string>{"P1               "});
  EXPECT_TRUE(endsWith(job(), "1983\r\n<FF>")) << job();
  EXPECT_FALSE(env.printer.in_job);
}

// The whole program from main-menu key 8 with the installed KELVIDA.DTA:
// its margin and elongated bytes around the page, then the reports menu.
TEST(IndividualReportsProgram, PrintsWithTheInstalledPrinterCodes) {
  TestEnv env;
  env.dir.write("WARD.BAB", patientFile(1));
  env.press(" <ret>83 ").then([&](const Screen& s) {
    EXPECT_EQ(s.rowText(3).substr(16, 20), "PATIENT REPORTS MENU") << env.dump();
  });
  env.press("<ret>").then(
      [&](const Screen& s) { EXPECT_EQ(s.rowText(3).substr(34, 9), "MAIN MENU") << env.dump(); });
  try {
    runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {"WARD"}});
  } catch (const ScriptEnded&) {}
  ASSERT_EQ(env.printer.jobs.size(), 1u);
  const std::string& bytes = env.printer.jobs[0];
  EXPECT_EQ(bytes.substr(0, 3), "\x1bl\x05");
  EXPECT_NE(bytes.find("\r\n" + std::string(18, ' ') + "\x1bW1P1               \x1bW0\r\n"),
            std::string::npos);
  EXPECT_TRUE(endsWith(bytes, "1983\r\n\f\x1bl\x01\x1bl\x01\x1bU0\x12\x1bP")) << bytes;
}

TEST(IndividualReportsProgram, PrinterNotReadyShowsTheMessageAndTheMainMenu) {
  TestEnv env;
  env.dir.write("WARD.BAB", patientFile(1));
  env.printer.fail_number = 25;
  env.press(" <ret>83 ").then([&](const Screen&) {
    EXPECT_TRUE(shows(env, "PRINTER NOT READY")) << env.dump();
  });
  env.press("<ret>").then(
      [&](const Screen& s) { EXPECT_EQ(s.rowText(3).substr(34, 9), "MAIN MENU") << env.dump(); });
  try {
    runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {"WARD"}});
  } catch (const ScriptEnded&) {}
  EXPECT_FALSE(env.printer.in_job);
  for (const std::string& j : env.printer.jobs) EXPECT_EQ(j, "");
}

// A study the journal says was changed after it was entered says so in its
// last comment row; one only entered, and a change that failed, do not.
TEST_F(IndividualReportsTest, AStudyChangedAfterEntrySaysSoInTheLastCommentRow) {
  ward(3, {1, 2, 3});
  k.session.stop_after_each_report = false;
  const auto changed = [&](int n, const std::string& name) {
    RecordFile::Record rec{};
    k.patients.file().read(n, rec);
    std::copy(name.begin(), name.end(), rec.begin());
    return rec;
  };
  journaledRecordWrite(k.patients, k.fs, k.setup.dataDirectory(), journal_action::kViewChange, 2,
                       changed(2, "Q2"), "Q2");
  // Patient 3's write fails: its line says failed, the study is as it was.
  env.seam.fail = [](FaultSeam::Op op, const std::string& name) {
    return op == FaultSeam::Op::Write && name == "WARD.BAB" ? kDiskFull : 0;
  };
  EXPECT_THROW(journaledRecordWrite(k.patients, k.fs, k.setup.dataDirectory(),
                                    journal_action::kViewChange, 3, changed(3, "Q3"), "Q3"),
               Failure);
  env.seam.fail = nullptr;
  journaledRecordWrite(k.patients, k.fs, k.setup.dataDirectory(), journal_action::kDataEntry, 4,
                       changed(1, "P4"), "P4");
  k.patients.select({1, 2, 3, 4}, "");
  env.press(" ");
  individualReports(k);
  const std::string& bytes = job();
  EXPECT_EQ(count(bytes, std::string(kChangedAfterEntry)), 1) << bytes;
  // On patient 2's page, the fifth comment row: the references follow it.
  std::vector<std::string> pages;
  for (std::size_t at = 0, ff; (ff = bytes.find("<FF>", at)) != std::string::npos; at = ff + 4)
    pages.push_back(bytes.substr(at, ff - at));
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_NE(pages[1].find("     changed after entry: see the journal\r\nReferences: 1)"),
            std::string::npos)
      << pages[1];
}

}  // namespace
}  // namespace kv::test
