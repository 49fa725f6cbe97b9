// The short and complete summary reports as the whole program runs them
// from the reports menu: the screens, and the printed bytes against
// printouts written by hand from the report's tables.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "config/config_file.h"
#include "kelvida/screens/patient_files.h"
#include "kelvida/shell/main_menu.h"
#include "support/golden_screen.h"
#include "support/test_env.h"

namespace kv::test {
namespace {

PatientRecord study(const char* name, const char* unit, const char* date, const char* dialyzer) {
  PatientRecord r;
  r.name = name;
  r.unitno = unit;
  r.date = date;
  r.dialyzer = dialyzer;
  return r;
}

// Three studies whose every column, mean and SD was worked out by hand.
std::vector<PatientRecord> threeStudies() {
  PatientRecord a = study("ALPHA", "U1", "01/15/93", "F8");
  a.n_wk = 3, a.wt2 = 70, a.wt3 = 72, a.td_mean = 240, a.t_intrvl = 2640, a.qb = 300, a.kr = 0;
  a.kd = 200, a.kd_est = 201, a.bun1 = .80f, a.bun2 = .30f, a.bun3 = .75f, a.tac = .50f;
  a.pre_mean = .78f, a.g = 8, a.vd = 40000, a.v_est = 42000, a.tac_trgt = .55f, a.pre_trgt = .85f;
  a.t_trgt = 248;
  PatientRecord b = study("BRAVO", "U2", "02/20/93", "CA170");
  b.n_wk = 2, b.wt2 = 80, b.wt3 = 83.6f, b.td_mean = 276, b.t_intrvl = 4080, b.qb = 350,
  b.kr = 1.6f;
  b.kd = 220, b.kd_est = 211, b.bun1 = .90f, b.bun2 = .36f, b.bun3 = .95f, b.tac = .60f;
  b.pre_mean = .92f, b.g = 10, b.vd = 48000, b.v_est = 44800, b.tac_trgt = .61f, b.pre_trgt = .95f;
  b.t_trgt = 300;
  PatientRecord c = study("CHARLIE", "U3", "03/25/93", "F8");
  c.n_wk = 3, c.wt2 = 60, c.wt3 = 61, c.td_mean = 210, c.t_intrvl = 2700, c.qb = 250, c.kr = .5f;
  c.kd = 180, c.kd_est = 175, c.bun1 = .70f, c.bun2 = .25f, c.bun3 = .65f, c.tac = .45f;
  c.pre_mean = .68f, c.g = 6, c.vd = 36000, c.v_est = 33000, c.tac_trgt = .50f, c.pre_trgt = .75f;
  c.t_trgt = 192;
  return {a, b, c};
}

std::string fileOf(const std::vector<PatientRecord>& records) {
  std::string out;
  for (const PatientRecord& r : records) {
    const RecordBytes b = packRecord(r);
    out.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  return out;
}

// A printer whose controls read as their names in the printed bytes.
void readablePrinter(TestEnv& env) {
  Configuration c;
  c.printer = {"TEST PRINTER", "<FF>", "<CP>", "<EP>", "<EO>",  "<UD>",
               "<BI>",         "<MI>", "<M0>", "<M5>", "<M10>", "<NP>"};
  c.parameters = {"0.40", "0.10"};
  env.dir.write("KELVIDA.DTA", formatConfiguration(c));
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", std::localtime(&now));
  return text;
}

// A hand-written printout: "$" marks each CR LF, {TODAY} the day's date.
std::string golden(const std::string& file) {
  std::ifstream in(std::string(KV_SOURCE_DIR) + "/tests/kelvida/screens/golden/" + file,
                   std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  EXPECT_FALSE(text.empty()) << file;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "$\n") == 0) {
      out += "\r\n";
      ++i;
    } else if (text.compare(i, 7, "{TODAY}") == 0) {
      out += today();
      i += 6;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The start key, the selection typed at the list of the file named on the
// command line (Enter alone: all), then the reports menu.
void toReportsMenu(TestEnv& env, const std::string& selection) {
  env.press(" " + selection + "<ret>8");
}

void run(TestEnv& env, const std::string& file) {
  try {
    runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {file}});
  } catch (const ScriptEnded&) {}
}

TEST(CompleteSummary, ThreePatientsWithMeanAndSdRows) {
  TestEnv env;
  readablePrinter(env);
  env.dir.write("WARD.BAB", fileOf(threeStudies()));
  toReportsMenu(env, "");
  env.press("2").then([&](const Screen& s) {
    EXPECT_EQ(s.rowText(12).substr(9, 23), "ENTER TITLE OF REPORT: ");
    EXPECT_EQ(s.row(), 12);
    EXPECT_EQ(s.col(), 33);
  });
  env.press("DIALYSIS UNIT A<ret>").then([&](const Screen& s) {
    // Back in the reports menu after the common end of printing.
    EXPECT_EQ(s.rowText(3).substr(16, 20), "PATIENT REPORTS MENU");
  });
  run(env, "WARD");
  ASSERT_EQ(env.printer.jobs.size(), 1u) << env.dump();
  EXPECT_EQ(env.printer.jobs[0], golden("complete_summary_three.txt"));
}

TEST(CompleteSummary, TwoPatientsOfAPostPrePostFileHaveNoSdRow) {
  TestEnv env;
  readablePrinter(env);
  const std::vector<PatientRecord> three = threeStudies();
  env.dir.write("WARD.ABA", fileOf({three[0], three[1]}));
  toReportsMenu(env, "");
  env.press("2<ret>");
  run(env, "WARD.ABA");
  ASSERT_EQ(env.printer.jobs.size(), 1u) << env.dump();
  EXPECT_EQ(env.printer.jobs[0], golden("complete_summary_two.txt"));
}

// The notice names the file; a printer that is not ready is reported
// under it, the job ends and the main menu follows.
TEST(CompleteSummary, PrinterNotReadyEndsAtTheMainMenu) {
  TestEnv env;
  readablePrinter(env);
  env.dir.write("WARD.BAB", fileOf(threeStudies()));
  toReportsMenu(env, "");
  env.press("2T<ret>").then([&](const Screen& s) {
    EXPECT_EQ(s.rowText(12).substr(9, 42), "PRINTING COMPLETE REPORT FOR FILE WARD.BAB");
    EXPECT_TRUE(shows(env, "PRINTER NOT READY")) << env.dump();
  });
  env.press("<ret>").then(
      [&](const Screen& s) { EXPECT_EQ(s.rowText(3).substr(34, 9), "MAIN MENU") << env.dump(); });
  env.printer.fail_number = kDeviceTimeout;
  run(env, "WARD");
  EXPECT_FALSE(env.printer.in_job);
}

TEST(ShortSummary, ScreenListingInSelectionOrderAndNoCopyWithoutY) {
  TestEnv env;
  readablePrinter(env);
  env.dir.write("WARD.BAB", fileOf(threeStudies()));
  toReportsMenu(env, "3,1");
  env.press("1").then([&](const Screen& s) {
    EXPECT_EQ(s.rowText(1).substr(0, 46), "                        KELVIDA - SHORT REPORT");
    EXPECT_EQ(s.rowText(2).substr(0, 45), std::string(35, ' ') + today());
    EXPECT_TRUE(showsScreen(s, R"(
 PATIENT NAME         UNIT #     DIALYZER      QB      STUDY    PREDICTED
                                   TYPE     (ml/min)   DATE     DIAL TIME


CHARLIE               U3         F8           250    03/25/93   3 hrs 12 min
ALPHA                 U1         F8           300    01/15/93   4 hrs  8 min

HARDCOPY? (Y/N) N
)",
                            {.top = 4, .bottom = 11, .left = 1, .right = 76}));
    EXPECT_EQ(s.row(), 11);
    EXPECT_EQ(s.col(), 17);
  });
  env.press("X").then(
      [&](const Screen& s) { EXPECT_EQ(s.rowText(3).substr(16, 20), "PATIENT REPORTS MENU"); });
  run(env, "WARD");
  EXPECT_TRUE(env.printer.jobs.empty());
}

TEST(ShortSummary, PrintedCopyOfThree) {
  TestEnv env;
  readablePrinter(env);
  env.dir.write("WARD.BAB", fileOf(threeStudies()));
  toReportsMenu(env, "");
  env.press("1Y").then(
      [&](const Screen& s) { EXPECT_EQ(s.rowText(3).substr(16, 20), "PATIENT REPORTS MENU"); });
  run(env, "WARD");
  ASSERT_EQ(env.printer.jobs.size(), 1u) << env.dump();
  EXPECT_EQ(env.printer.jobs[0], golden("short_summary_three.txt"));
}

// The installed KELVIDA.DTA's own control bytes go where the controls stand.
TEST(ShortSummary, PrintedCopyWithTheInstalledPrinterCodes) {
  TestEnv env;
  env.dir.write("WARD.BAB", fileOf(threeStudies()));
  toReportsMenu(env, "");
  env.press("1Y");
  run(env, "WARD");
  ASSERT_EQ(env.printer.jobs.size(), 1u) << env.dump();
  const std::string& job = env.printer.jobs[0];
  EXPECT_EQ(job.substr(0, 51), "\x1Bl\x05" + std::string(24, ' ') + "KELVIDA - SHORT REPORT\r\n");
  EXPECT_EQ(job.substr(job.size() - 24), "3 hrs 12 min\r\n\f\x1Bl\x01\x1BU0\x12\x1BP");
  EXPECT_EQ(job.find('\f'), job.size() - 10);  // the only form feed is the last
}

}  // namespace
}  // namespace kv::test
