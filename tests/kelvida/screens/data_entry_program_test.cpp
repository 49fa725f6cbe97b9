// Data entry as a user reaches it: main-menu key 1, a new file, the
// dialogue, the patient list, the main menu.
#include <gtest/gtest.h>

#include <string>

#include "console/scripted_terminal.h"
#include "kelvida/shell/main_menu.h"
#include "records/patient_record.h"
#include "support/golden_screen.h"
#include "support/test_env.h"
#include "support/worked_example.h"

namespace kv {
namespace {

using test::TestEnv;

PatientRecord recordOf(const std::string& file, int n) {
  return unpackRecord(reinterpret_cast<const uint8_t*>(file.data()) + (n - 1) * 128);
}

TEST(DataEntryProgram, NewFileThroughTheMenuEndsInThePatientList) {
  TestEnv env;
  env.press(" 1WORKED<ret>");
  env.then([](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
              PATIENT DATA ENTRY ROUTINE

         file WORKED.BAB
)",
                                  {.top = 1, .bottom = 3, .left = 1, .right = 40}));
  });
  env.press(test::typedExampleKeys());
  env.press("Y<esc>");  // a second patient given up before its name
  env.press("N").then([](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
PATIENTS IN CURRENTLY OPEN FILE: WORKED.BAB

    1     DOE, JOHN
)",
                                  {.top = 1, .bottom = 3, .left = 1, .right = 43}));
    EXPECT_EQ(s.rowText(4), std::string(80, ' '));
    EXPECT_NE(s.rowText(24).find("[ALL]"), std::string::npos);
  });
  env.press("<ret>").then([](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
║                                 MAIN MENU              pre-
║────────────────────────────────────────────────────────────
║
║  1)  ENTER DATA FROM KEYBOARD                  drive:\direc
║  2)  LOAD FILE FROM DISK
║  3)  SAVE SELECTED PATIENTS TO DISK
║                                                 file
║  4)  LIST AND SELECT PATIENTS                   WORKED.BAB
)",
                                  {.top = 3, .bottom = 10, .left = 1, .right = 61}));
  });
  env.press("Q");
  EXPECT_FALSE(runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {}}).has_value());

  const std::string file = env.dir.read("WORKED.BAB");
  ASSERT_EQ(file.size(), 128u);
  const PatientRecord r = recordOf(file, 1);
  EXPECT_EQ(r.name, "DOE, JOHN        ");
  EXPECT_NEAR(r.vd, 41870, 50);
  EXPECT_NEAR(r.g, 7.71, 0.01);
  EXPECT_EQ(r.kd_est, 201);
  EXPECT_EQ(r.t_trgt, 248);
  EXPECT_NEAR(r.pre_trgt * 100, 83, 0.5);
}

TEST(DataEntryProgram, PostPrePostStudyInANewAbaFileThenAddedTo) {
  TestEnv env;
  env.press(" FY");  // post-pre-post format
  env.press("1STUDY<ret>")
      .press(test::typedExampleKeys(SamplingOrder::kPostPrePost))
      .press("N<ret>");
  // Key 1 again: add a second study to the open file.
  env.press("1A").then(
      [](const Screen& s) { EXPECT_TRUE(s.rowText(s.row()).find("ENTER PATIENT NAME") == 0); });
  env.press("ROE<ret><esc>N<ret>");
  env.press("Q");
  runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {}});

  const std::string file = env.dir.read("STUDY.ABA");
  ASSERT_EQ(file.size(), 256u);
  const PatientRecord first = recordOf(file, 1);
  EXPECT_EQ(first.bun1, 28 / 100.0f);  // after the 2nd dialysis
  EXPECT_EQ(first.wt3, 72.0f);
  EXPECT_EQ(first.t_dial, 240);
  EXPECT_EQ(first.t_intrvl, 2640);
  EXPECT_GT(first.vd, 0);
  EXPECT_GT(first.t_trgt, 0);
  const PatientRecord second = recordOf(file, 2);
  EXPECT_EQ(second.name, "ROE              ");
  EXPECT_EQ(second.vd, 0);  // ended with Esc: no calculation
}

// A child of 15 kg with residual clearance 4 ml/min on 2 h dialyses: the
// residual clearance alone keeps the BUN below the derived target. The study
// is stored with every result, and row 25 says why no time is needed.
TEST(DataEntryProgram, ResidualClearanceReachingTheTargetIsStoredAndFlagged) {
  TestEnv env;
  const std::string clear = "<C-y>";  // empties a field
  env.press(" 1CHILD<ret>");
  env.press("SMALL, CHILD<ret>123<ret>01/15/24<ret><ret>0<ret>TESTDLZ<ret>" + clear +
            "60<ret><ret><ret>" + clear + "4<ret><ret>" + clear + "0200<ret>" + clear +
            "0000<ret><ret><ret>" + "60<ret>28.02<ret>31.72<ret>15.3<ret>" + clear + "15<ret>" +
            clear + "15.4<ret><ret>");
  env.then([](const Screen& s) {
    EXPECT_EQ(s.rowText(25).substr(0, 44), "RESIDUAL CLEARANCE ALONE REACHES THE TARGET ");
    EXPECT_NE(s.rowText(24).find("ANOTHER PATIENT? (Y/N) N"), std::string::npos) << s.rowText(24);
  });
  env.press("N<ret>Q");
  EXPECT_FALSE(runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {}}).has_value());

  const PatientRecord r = recordOf(env.dir.read("CHILD.BAB"), 1);
  EXPECT_EQ(r.t_dial, 120);
  EXPECT_EQ(r.t_intrvl, 2760);
  EXPECT_EQ(r.kr, 4);
  EXPECT_NEAR(r.vd / 15000, 0.60, 0.01);  // the volume the samples were made from
  EXPECT_GT(r.g, 1.2);
  EXPECT_GT(r.tac, 0);
  EXPECT_GT(r.kd_est, 0);
  EXPECT_GT(r.tac_trgt, 0);
  EXPECT_LT(r.t_trgt, 0);
}

// Names typed with letters beyond ASCII, as a UTF-8 terminal sends them:
// each letter is kept as its capital's PC code (Ü 154, Ö 153, Ä 142), or its
// plain capital where the code page has none (ô O, ł L), and Ä is typed,
// never taken for Ins (142 too among the key codes). The list, the stored
// bytes and the printed report all hold the same name.
TEST(DataEntryProgram, LettersWithAccentsAreKeptInTheirCapitals) {
  TestEnv env;
  std::string second = test::typedExampleKeys();
  second.replace(0, second.find("<ret>"), "ärztin, ôła");
  env.press(" 1ACCENT<ret>").press("müller, JÖRG" + test::typedExampleKeys().substr(9));
  env.press("Y").press(second).then([](const Screen& s) {
    EXPECT_EQ(s.rowText(1).substr(69, 6), "      ");  // no INSERT: Ä was typed
  });
  env.press("N").then([](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
    1     MÜLLER, JÖRG
    2     ÄRZTIN, OLA
)",
                                  {.top = 3, .bottom = 4, .left = 1, .right = 22}));
  });
  env.press("<ret>83 <ret>Q");
  try {
    runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {}});
  } catch (const ScriptEnded&) {}

  const std::string file = env.dir.read("ACCENT.BAB");
  ASSERT_EQ(file.size(), 256u);
  EXPECT_EQ(recordOf(file, 1).name, "M\x9ALLER, J\x99RG     ");
  EXPECT_EQ(recordOf(file, 2).name, "\x8ERZTIN, OLA      ");
  ASSERT_FALSE(env.printer.jobs.empty());
  EXPECT_NE(env.printer.jobs[0].find("M\x9ALLER, J\x99RG"), std::string::npos);
  EXPECT_NE(env.printer.jobs[0].find("\x8ERZTIN, OLA"), std::string::npos);
}

}  // namespace
}  // namespace kv
