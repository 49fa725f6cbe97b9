// Data entry as a user reaches it: main-menu key 1, a new file, the
// dialogue, the patient list, the main menu.
#include <gtest/gtest.h>

#include <string>

#include "console/scripted_terminal.h"
#include "kelvida/shell/main_menu.h"
#include "records/patient_record.h"
#include "support/test_env.h"

namespace kv {
namespace {

using test::TestEnv;

// The worked example typed over the add defaults; `pre_post_pre` picks the
// sample order of the BUN and weight answers.
std::string workedExample(bool pre_post_pre) {
  std::string keys = "DOE, JOHN\r123\r01/15/24\r\r0\rTESTDLZ\r200\r\r\r\r\r\r\r\r\r";
  keys += pre_post_pre ? "80\r30\r75\r72\r70\r\r\r" : "30\r75\r28\r70\r72\r70\r\r";
  return keys;
}

PatientRecord recordOf(const std::string& file, int n) {
  return unpackRecord(reinterpret_cast<const uint8_t*>(file.data()) + (n - 1) * 128);
}

TEST(DataEntryProgram, NewFileThroughTheMenuEndsInThePatientList) {
  TestEnv env;
  env.term.type(" 1WORKED\r");
  env.term.then([](const Screen& s) {
    EXPECT_EQ(s.rowText(1).substr(14, 26), "PATIENT DATA ENTRY ROUTINE");
    EXPECT_EQ(s.rowText(3).substr(0, 24), "         file WORKED.BAB");
  });
  env.term.type(workedExample(true));
  env.term.type("Y").key(27);  // a second patient given up before its name
  env.term.type("N").then([](const Screen& s) {
    EXPECT_EQ(s.rowText(1).substr(0, 43), "PATIENTS IN CURRENTLY OPEN FILE: WORKED.BAB");
    EXPECT_EQ(s.rowText(3).substr(0, 27), "    1     DOE, JOHN        ");
    EXPECT_EQ(s.rowText(4), std::string(80, ' '));
    EXPECT_NE(s.rowText(24).find("[ALL]"), std::string::npos);
  });
  env.term.type("\r").then([](const Screen& s) {
    EXPECT_EQ(s.rowText(3).substr(34, 9), "MAIN MENU");
    EXPECT_EQ(s.rowText(10).substr(49, 12), " WORKED.BAB ");
  });
  env.term.type("Q");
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
  env.term.type(" FY");  // post-pre-post format
  env.term.type("1STUDY\r").type(workedExample(false)).type("N\r");
  // Key 1 again: add a second study to the open file.
  env.term.type("1A").then(
      [](const Screen& s) { EXPECT_TRUE(s.rowText(s.row()).find("ENTER PATIENT NAME") == 0); });
  env.term.type("ROE\r").key(27).type("N\r");
  env.term.type("Q");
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
  const std::string clear = "\x19";  // Ctrl+Y empties a field
  env.term.type(" 1CHILD\r");
  env.term.type("SMALL, CHILD\r123\r01/15/24\r\r0\rTESTDLZ\r" + clear + "60\r\r\r" + clear +
                "4\r\r" + clear + "0200\r" + clear + "0000\r\r\r" + "60\r28.02\r31.72\r15.3\r" +
                clear + "15\r" + clear + "15.4\r\r");
  env.term.then([](const Screen& s) {
    EXPECT_EQ(s.rowText(25).substr(0, 44), "RESIDUAL CLEARANCE ALONE REACHES THE TARGET ");
    EXPECT_NE(s.rowText(24).find("ANOTHER PATIENT? (Y/N) N"), std::string::npos) << s.rowText(24);
  });
  env.term.type("N\rQ");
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
  std::string second = workedExample(true);
  second.replace(0, second.find('\r'), "ärztin, ôła");
  env.term.type(" 1ACCENT\r").type("müller, JÖRG" + workedExample(true).substr(9));
  env.term.type("Y").type(second).then([](const Screen& s) {
    EXPECT_EQ(s.rowText(1).substr(69, 6), "      ");  // no INSERT: Ä was typed
  });
  env.term.type("N").then([](const Screen& s) {
    EXPECT_EQ(s.rowText(3).substr(0, 22), "    1     M\x9ALLER, J\x99RG");
    EXPECT_EQ(s.rowText(4).substr(0, 21), "    2     \x8ERZTIN, OLA");
  });
  env.term.type("\r83 \rQ");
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
