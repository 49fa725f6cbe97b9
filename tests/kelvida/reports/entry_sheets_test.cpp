// The entry sheets as the whole program prints them from reports-menu
// choice 6, compared with jobs written from the sheets' line tables.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "kelvida/reports/entry_sheets.h"
#include "kelvida/screens/reopen_file.h"
#include "kelvida/shell/main_menu.h"
#include "support/golden_screen.h"
#include "support/test_env.h"

namespace kv::test {
namespace {

const char* const kDate = "03-07-2024";
const char* const kUnderline = "___________________|________|___|__________|_____|_____|";

// Patient i: record 1 has a 17-character name and an 8-character dialyzer,
// record 2 an 8-character unit number; KR = i / 2 meets exact halves.
std::string wardFile(int n) {
  std::string out;
  for (int i = 1; i <= n; ++i) {
    PatientRecord r;
    r.name = i == 1 ? "WASHINGTON, GEORG" : (i < 10 ? "PATIENT 0" : "PATIENT ") + std::to_string(i);
    r.unitno = i == 2 ? "12345678" : "U" + std::to_string(i);
    r.n_wk = static_cast<int16_t>(i % 2 ? 3 : 2);
    r.dialyzer = i == 1 ? "HEMOFLOW" : "CA-110";
    r.qb = static_cast<int16_t>(200 + 10 * i);
    r.kr = 0.5f * static_cast<float>(i);
    r.bun1 = 0.8f;
    const RecordBytes b = packRecord(r);
    out.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  return out;
}

PrinterRecord readablePrinter() {
  PrinterRecord p;
  p.printer_name = "TEST";
  p.form_feed = "<FF>";
  p.compressed_print = "<CP>";
  p.elongated_print = "<EP>";
  p.elongated_off = "<EO>";
  p.unidirectional = "<UNI>";
  p.bidirectional = "<BI>";
  p.margin_init = "<MI>";
  p.margin_col0 = "<M0>";
  p.margin_col5 = "<M5>";
  p.margin_col10 = "<M10>";
  p.normal_print = "<NP>";
  return p;
}

std::string golden(int patients) {
  std::ifstream in(std::string(KV_SOURCE_DIR) + "/tests/kelvida/reports/golden/entry_sheets_" +
                       std::to_string(patients) + ".txt",
                   std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The golden jobs are pre-post-pre; a post-pre-post file differs only in
// sheet #2's time headings and in which dialysis has the split cell.
std::string postPrePostOf(std::string job) {
  replaceAll(job, "    date  | start |  date  | start ||", "    date  | end   |  date  | start ||");
  replaceAll(job, "          | end   |        |  time ||", "          | time  |        | end   ||");
  replaceAll(job, "       |_______|        |       ||", "       |       |        |_______||");
  return job;
}

std::string withLf(std::string bytes) {
  replaceAll(bytes, "\r\n", "\n");
  return bytes;
}

// Keys from the program's start to the printer preparation of the entry
// sheets: any key at the banner, Enter at the patient list (every patient
// selected), 8 for the reports menu, 6 for the entry sheets.
const char* const kToEntrySheets = " <ret>86";

// The program from its start with WARD opened, on the keys the test typed.
// The printer record is the readable one unless `dist_printer`.
void run(TestEnv& env, const SamplingFormat& format, bool dist_printer = false) {
  Kelvida k(env.con, env.fs);
  k.session.args = {"WARD"};
  k.session.system_date = [] { return std::string(kDate); };
  try {
    startUp(k);
    if (!dist_printer) k.setup.config.printer = readablePrinter();
    k.session.format = format;
    reopenAtStart(k);
    mainMenu(k);
  } catch (const ScriptEnded&) {}
}

bool showsReportsMenu(const Screen& s) {
  return s.rowText(3).substr(16, 20) == "PATIENT REPORTS MENU";
}
bool showsMainMenu(const Screen& s) { return s.rowText(3).substr(34, 9) == "MAIN MENU"; }

TEST(EntrySheets, FillLimitIsTheNextMultipleOf25AboveTheCount) {
  for (auto [patients, fill] :
       {std::pair{1, 25}, {10, 25}, {24, 25}, {25, 50}, {30, 50}, {50, 75}, {150, 175}})
    EXPECT_EQ(entrySheetFillLimit(patients), fill) << patients;
}

TEST(EntrySheets, BothSheetsInBothFormats) {
  for (int patients : {10, 25, 30}) {
    for (bool post_pre_post : {false, true}) {
      TestEnv env;
      const SamplingFormat format = post_pre_post ? postPrePost() : prePostPre();
      env.dir.write("WARD" + format.extension, wardFile(patients));
      // Y at the question, then RETURN in the reports menu.
      env.press(std::string(kToEntrySheets) + " Y").then([&](const Screen& s) {
        EXPECT_TRUE(showsReportsMenu(s)) << env.dump();
      });
      env.press("<ret>").then(
          [&](const Screen& s) { EXPECT_TRUE(showsMainMenu(s)) << env.dump(); });
      run(env, format);
      ASSERT_EQ(env.printer.jobs.size(), 1u) << patients;
      const std::string expected =
          post_pre_post ? postPrePostOf(golden(patients)) : golden(patients);
      EXPECT_EQ(withLf(env.printer.jobs[0]), expected) << patients << " " << format.name;
    }
  }
}

TEST(EntrySheets, InstalledPrinterRecordAndCrLfLineEnds) {
  TestEnv env;
  env.dir.write("WARD.BAB", wardFile(10));
  env.press(std::string(kToEntrySheets) + " <ret>");  // Enter keeps the default Y
  run(env, prePostPre(), true);
  std::string expected = golden(10);
  replaceAll(expected, "\n", "\r\n");
  // The installed 9-pin record: ESC U 1, ESC l 10 (a line feed byte), form
  // feed, ESC l 1, ESC U 0, DC2 ESC P.
  replaceAll(expected, "<UNI>", "\x1bU1");
  replaceAll(expected, "<M10>", "\x1bl\n");
  replaceAll(expected, "<FF>", "\x0c");
  replaceAll(expected, "<M0>", "\x1bl\x01");
  replaceAll(expected, "<BI>", "\x1bU0");
  replaceAll(expected, "<NP>", "\x12\x1bP");
  ASSERT_EQ(env.printer.jobs.size(), 1u);
  EXPECT_EQ(env.printer.jobs[0], expected);
}

TEST(EntrySheets, NoToSheet2EndsPrintingAfterSheet1) {
  TestEnv env;
  env.dir.write("WARD.BAB", wardFile(10));
  env.press(std::string(kToEntrySheets) + " ").then([&](const Screen& s) {
    EXPECT_EQ(s.rowText(12).substr(18, 38), "WOULD YOU LIKE ENTRY SHEET #2? (Y/N) Y") << env.dump();
    EXPECT_EQ(s.row(), 12);
    EXPECT_EQ(s.col(), 56);  // on the default letter, which the answer replaces
  });
  env.press("N").then([&](const Screen& s) { EXPECT_TRUE(showsReportsMenu(s)) << env.dump(); });
  run(env, prePostPre());
  const std::string job = golden(10);
  ASSERT_EQ(env.printer.jobs.size(), 1u);
  EXPECT_EQ(withLf(env.printer.jobs[0]), job.substr(0, job.find("<UNI>", 1)) + "<M0><BI><NP>");
}

TEST(EntrySheets, EscAtPreparationPrintsNothing) {
  TestEnv env;
  env.dir.write("WARD.BAB", wardFile(3));
  env.press(std::string(kToEntrySheets) + "<esc>").then([&](const Screen& s) {
    EXPECT_TRUE(showsReportsMenu(s)) << env.dump();
  });
  run(env, prePostPre());
  EXPECT_TRUE(env.printer.jobs.empty());
  EXPECT_EQ(env.printer.current, "");
}

// Rows follow the selection order, repeats included, not the record order.
TEST(EntrySheets, RowsInSelectionOrder) {
  TestEnv env;
  env.dir.write("WARD.BAB", wardFile(4));
  env.press(" 3,1,3<ret>86 N");
  run(env, prePostPre());
  ASSERT_EQ(env.printer.jobs.size(), 1u);
  const std::string job = withLf(env.printer.jobs[0]);
  const std::string rows =
      "  1 PATIENT 03     |U3      | 3 | CA-110   | 230 |   2 |\n" + std::string(kUnderline) +
      "\n  2 WASHINGTON, GEO|U1      | 3 | HEMOFLO  | 210 |   1 |\n" + kUnderline +
      "\n  3 PATIENT 03     |U3      | 3 | CA-110   | 230 |   2 |\n" + kUnderline +
      "\n  4                |        |   |          |     |     |\n";
  EXPECT_NE(job.find(rows), std::string::npos) << job;
}

// A printer that stops answering before sheet #2: the error handler names
// it, the main menu follows, and the job ends with what sheet #1 sent.
TEST(EntrySheets, PrinterNotReadyEndsTheJobAndGoesToTheMainMenu) {
  TestEnv env;
  env.dir.write("WARD.BAB", wardFile(10));
  env.press(std::string(kToEntrySheets) + " ").then([&](const Screen&) {
    env.printer.fail_number = 25;
  });
  env.press("Y").then([&](const Screen& s) {
    EXPECT_TRUE(showsScreen(s, R"(
         PRINTING ENTRY SHEET FOR FILE WARD.BAB
PRINTER NOT READY
)",
                            {.top = 12, .bottom = 13, .left = 1, .right = 47}))
        << env.dump();
  });
  env.press("<ret>").then([&](const Screen& s) { EXPECT_TRUE(showsMainMenu(s)) << env.dump(); });
  run(env, prePostPre());
  const std::string job = golden(10);
  ASSERT_EQ(env.printer.jobs.size(), 1u);
  EXPECT_EQ(withLf(env.printer.jobs[0]), job.substr(0, job.find("<UNI>", 1)));
  EXPECT_FALSE(env.printer.in_job);
}

}  // namespace
}  // namespace kv::test
