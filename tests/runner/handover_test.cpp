// The hand-over between the two programs, both run in one process as the
// real binaries run them: KELVIDA -> key 9 -> KV-TOOL -> U -> KELVIDA.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/config_file.h"
#include "kelvida/shell/main_menu.h"
#include "model/dialyzer_clearance.h"
#include "model/kinetic_model.h"
#include "records/patient_record.h"
#include "runner/program_runner.h"
#include "support/golden_screen.h"
#include "support/test_env.h"

namespace kv {
namespace {

using test::TestEnv;

bool shows(const Screen& s, const std::string& text) {
  for (int r = 1; r <= Screen::kRows; ++r)
    if (s.rowText(r).find(text) != std::string::npos) return true;
  return false;
}

std::string dump(const Screen& s) {
  std::string out;
  for (int r = 1; r <= Screen::kRows; ++r) out += s.rowText(r) + "\n";
  return out;
}

// The screen of a re-entered KELVIDA before its key: no banner, only the
// "press any key" line at row 25.
void expectReentryScreen(const Screen& s) {
  for (int r = 1; r <= 24; ++r)
    EXPECT_EQ(s.rowText(r), std::string(80, ' ')) << r << "\n" << dump(s);
  EXPECT_EQ(s.rowText(25).substr(12, 43), "................ press any key to continue ");
}

// The utilities' menu, drawn on a cleared screen.
void expectToolMenu(const Screen& s) {
  EXPECT_EQ(s.rowText(1).substr(19, 25), "KELVIDA INSTALL/UTILITIES") << dump(s);
  EXPECT_EQ(s.rowText(7), "                         MENU" + std::string(51, ' '));
  EXPECT_TRUE(test::showsScreen(s, R"(
         U)  GO TO KELVIDA PROGRAM
         Q)  QUIT
                       SELECTION =
)",
                                {.top = 22, .bottom = 24, .left = 1, .right = 35}));
}

PatientRecord recordOf(const std::string& file, int n) {
  return unpackRecord(reinterpret_cast<const uint8_t*>(file.data()) + (n - 1) * 128);
}

// Line 2 of the installed KELVIDA.DTA: directory, slope, intercept.
std::string distLine2() { return "\"\",\"0.40\",\"0.10\"\r\n"; }

int recordCount(const std::string& file) { return static_cast<int>(file.size() / 128); }

// A study typed in add mode up to the dialyzer question (name, unit, date,
// dialyses per week).
const char* const kStudyHead = "ROUND, TRIP<ret>77<ret>02/03/24<ret><ret>";

TEST(HandOver, RoundTripAddsADialyzerThatDataEntryThenUses) {
  TestEnv env;
  const std::string dist_config = env.dir.read("KELVIDA.DTA");
  const int dialyzers =
      static_cast<int>(parseConfiguration(dist_config, 50, nullptr).dialyzers.size());
  const std::string added = std::to_string(dialyzers + 1);
  const int records = recordCount(env.dir.read("EXAMPLE.BAB"));
  ASSERT_GT(records, 0);

  // First start from the command line: banner, key, EXAMPLE.BAB reopened.
  env.then([](const Screen& s) {
    EXPECT_TRUE(shows(s, "A PROGRAM FOR ANALYSIS OF HEMODIALYSIS KELVIDA"));
  });
  env.press(" ").then([](const Screen& s) {
    EXPECT_EQ(s.rowText(1).substr(0, 44), "PATIENTS IN CURRENTLY OPEN FILE: EXAMPLE.BAB");
  });
  env.press("<ret>").then(
      [](const Screen& s) { EXPECT_EQ(s.rowText(10).substr(49, 13), " EXAMPLE.BAB "); });
  env.press("9").then(expectToolMenu);
  // Entry 4: the add line below the last entry, then name and coefficient.
  env.press("4<ret>").then([&](const Screen& s) {
    const std::string add = "( " + added + " )        ADD NEW DIALYZER";
    EXPECT_TRUE(shows(s, add)) << dump(s);
  });
  env.press(added + "<ret>RT-7<ret>735<ret>").then([&](const Screen& s) {
    expectToolMenu(s);
    EXPECT_EQ(env.dir.read("KELVIDA.DTA"), dist_config + "\"RT-7\",735\r\n");
  });
  env.press("U<ret>").then(expectReentryScreen);
  env.press(" ").then([](const Screen& s) {
    EXPECT_EQ(s.rowText(1).substr(0, 44), "PATIENTS IN CURRENTLY OPEN FILE: EXAMPLE.BAB")
        << dump(s);
  });
  env.press("<ret>").then([](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
║                                 MAIN MENU              pre-post-pre
║────────────────────────────────────────────────────────────────────
║
║  1)  ENTER DATA FROM KEYBOARD                  drive:\directory
║  2)  LOAD FILE FROM DISK
║  3)  SAVE SELECTED PATIENTS TO DISK
║                                                 file
║  4)  LIST AND SELECT PATIENTS                   EXAMPLE.BAB
)",
                                  {.top = 3, .bottom = 10, .left = 1, .right = 69}));
  });
  // Data entry adds a study to the reopened file with the new dialyzer.
  env.press("1A").press(kStudyHead).then([&](const Screen& s) {
    EXPECT_TRUE(shows(s, " " + added + " ) RT-7")) << dump(s);
    EXPECT_EQ(s.rowText(s.row()).substr(0, 36), "SELECT DIALYZER, '0' IF NOT LISTED: ");
  });
  env.press(added +
            "<ret>500<ret>300<ret><ret><ret><ret><ret><ret><ret>80<ret>30<ret>75<ret>72<ret>70<ret>"
            "<ret><ret>");
  env.press("N<ret>").then(
      [](const Screen& s) { EXPECT_EQ(s.rowText(3).substr(34, 9), "MAIN MENU"); });
  env.press("Q");
  runProgramLoop(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {"EXAMPLE"}});
  EXPECT_EQ(env.term.keysLeft(), 0u);
  EXPECT_EQ(env.row(10).substr(24, 21), "KELVIDA SESSION ENDED");

  const std::string file = env.dir.read("EXAMPLE.BAB");
  ASSERT_EQ(recordCount(file), records + 1);
  const PatientRecord got = recordOf(file, records + 1);
  EXPECT_EQ(got.name, "ROUND, TRIP      ");
  EXPECT_EQ(got.dialyzer, "RT-7    ");
  PatientRecord koa;
  koa.qb = 300, koa.qd = 500;
  dialyzerClearanceFromKoA(koa, 735);
  EXPECT_EQ(got.kd, koa.kd);
  PatientRecord old_ka = koa;
  dialyzerClearanceFromKoA(old_ka, 560);
  EXPECT_GT(got.kd, old_ka.kd);
  EXPECT_GT(got.vd, 0);
}

TEST(HandOver, PostPrePostFileComesBackInItsFormat) {
  TestEnv env;
  env.dir.write("STUDY.ABA", env.dir.read("EXAMPLE.BAB"));
  const int records = recordCount(env.dir.read("STUDY.ABA"));
  env.press(" <ret>").then(
      [](const Screen& s) { EXPECT_EQ(s.rowText(3).substr(57, 13), "post-pre-post"); });
  env.press("9").then(expectToolMenu);
  env.press("U<ret>").then(expectReentryScreen);
  env.press(" ").then([](const Screen& s) {
    EXPECT_EQ(s.rowText(1).substr(0, 42), "PATIENTS IN CURRENTLY OPEN FILE: STUDY.ABA") << dump(s);
  });
  env.press("<ret>").then([](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
║                                 MAIN MENU              post-pre-post
║─────────────────────────────────────────────────────────────────────
║
║  1)  ENTER DATA FROM KEYBOARD                  drive:\directory
║  2)  LOAD FILE FROM DISK
║  3)  SAVE SELECTED PATIENTS TO DISK
║                                                 file
║  4)  LIST AND SELECT PATIENTS                   STUDY.ABA
║  5)  VIEW/CHANGE PATIENT DATA
║  6)  ALTER DIALYSIS PRESCRIPTION
║  7)  SORT SELECTED PATIENTS                     printer
║                                                 9-PIN DOT MATRIX (ES
║  8)  PATIENT REPORTS
║  9)  INSTALL & UTILITIES
║
║  D)  DELETE FILE
║  F)  FORMAT CHANGE TO `pre-post-pre' DIALYSIS
)",
                                  {.top = 3, .bottom = 19, .left = 1, .right = 70}));
  });
  // The samples are asked and stored in the post-pre-post order.
  env.press("1A")
      .press(kStudyHead)
      .press("0<ret>TESTDLZ<ret>200<ret><ret><ret><ret><ret><ret><ret><ret><ret>");
  env.then([](const Screen& s) {
    EXPECT_EQ(s.rowText(s.row()).substr(0, 32), "POST-1ST DIALYSIS BUN (mg/dl) = ") << dump(s);
  });
  env.press("30<ret>").then([](const Screen& s) {
    EXPECT_EQ(s.rowText(s.row()).substr(0, 32), " PRE-2ND DIALYSIS BUN (mg/dl) = ");
  });
  env.press("75<ret>").then([](const Screen& s) {
    EXPECT_EQ(s.rowText(s.row()).substr(0, 32), "POST-2ND DIALYSIS BUN (mg/dl) = ");
  });
  env.press("28<ret>70<ret>72<ret>70<ret><ret>N<ret>Q");
  runProgramLoop(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {"STUDY.ABA"}});
  EXPECT_EQ(env.term.keysLeft(), 0u);

  const std::string file = env.dir.read("STUDY.ABA");
  ASSERT_EQ(recordCount(file), records + 1);
  const PatientRecord got = recordOf(file, records + 1);
  EXPECT_EQ(got.bun1, 28 / 100.0f);  // after the 2nd dialysis
  EXPECT_EQ(got.bun2, 30 / 100.0f);
  EXPECT_EQ(got.wt1, 70.0f);
  EXPECT_EQ(got.wt3, 72.0f);
  EXPECT_GT(got.vd, 0);
}

TEST(HandOver, DataDirectoryTravelsBothWays) {
  TestEnv env;
  std::filesystem::create_directories(env.dir / "DATA");
  std::filesystem::create_directories(env.dir / "OTHER");
  std::filesystem::copy_file(env.dir / "EXAMPLE.BAB", env.dir / "OTHER" / "EXAMPLE.BAB");
  // L in KELVIDA: the handed-over directory is the one KV-TOOL shows.
  env.press(" <ret>LC:\\DATA<ret>").then([](const Screen& s) {
    EXPECT_EQ(s.rowText(7).substr(49, 10), " C:\\DATA\\ ");
  });
  env.press("91<ret>").then([](const Screen& s) {
    EXPECT_EQ(s.rowText(10), "CURRENT DISK DRIVE\\directory FOR DATA FILES IS:  C:\\DATA\\" +
                                 std::string(23, ' '));
  });
  // Entry 1 of KV-TOOL: the directory chosen there comes back to KELVIDA,
  // which opens EXAMPLE.BAB from it.
  env.press("c:\\other<ret>").then([](const Screen& s) {
    EXPECT_TRUE(shows(s, "DEFAULT DISK DRIVE\\directory HAS BEEN CHANGED TO:  C:\\OTHER\\"));
  });
  env.press(" ").then(expectToolMenu);
  env.press("U<ret>").then(expectReentryScreen);
  env.press(" ").then([](const Screen& s) {
    EXPECT_EQ(s.rowText(1).substr(0, 53), "PATIENTS IN CURRENTLY OPEN FILE: C:\\OTHER\\EXAMPLE.BAB")
        << dump(s);
  });
  env.press("<ret>").then([](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
║  2)  LOAD FILE FROM DISK                        C:\OTHER\
║  3)  SAVE SELECTED PATIENTS TO DISK
║                                                 file
║  4)  LIST AND SELECT PATIENTS                   EXAMPLE.BAB
)",
                                  {.top = 7, .bottom = 10, .left = 1, .right = 62}));
  });
  // A study entered now lands in the handed-over directory.
  env.press("1A").press(kStudyHead).press("<esc>N<ret>Q");
  runProgramLoop(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {"EXAMPLE"}});
  EXPECT_EQ(env.term.keysLeft(), 0u);
  // The chosen directory is on line 2 of KELVIDA.DTA, before the parameters.
  EXPECT_NE(env.dir.read("KELVIDA.DTA").find("\r\n\"C:\\OTHER\\\",\"0.40\",\"0.10\"\r\n"),
            std::string::npos);
  EXPECT_EQ(env.dir.read("OTHER/EXAMPLE.BAB").size(), env.dir.read("EXAMPLE.BAB").size() + 128);
}

TEST(HandOver, KelvidaThatCannotStartGoesBackToTheUtilitiesWithTheBlock) {
  TestEnv env;
  std::filesystem::create_directories(env.dir / "DATA");
  std::filesystem::copy_file(env.dir / "EXAMPLE.BAB", env.dir / "DATA" / "STUDY.BAB");
  // KELVIDA.DTA cut after its printer line: KV-TOOL reads it, KELVIDA cannot.
  std::string dta = env.dir.read("KELVIDA.DTA");
  const std::string cut = dta.substr(0, dta.find(distLine2()));
  env.dir.write("KELVIDA.DTA", cut);
  env.then(expectToolMenu);
  env.press("U<ret>").then([&](const Screen& s) {
    EXPECT_EQ(s.rowText(10).substr(0, 21), "KELVIDA CANNOT START:") << dump(s);
    EXPECT_EQ(s.rowText(11),
              "KELVIDA.DTA is damaged: the file ends after 12 of its 15 printer, directory and" +
                  std::string(1, ' '));
    EXPECT_EQ(s.rowText(12).substr(0, 17), "parameter items  ");
    EXPECT_TRUE(shows(s, "PRESS ANY KEY TO GO BACK TO KV-TOOL"));
    EXPECT_EQ(env.dir.read("KELVIDA.DTA"), cut);
  });
  env.press(" ").then(expectToolMenu);
  // The block came back: entry 1 shows the handed-over directory.
  env.press("1<ret>").then([](const Screen& s) {
    EXPECT_EQ(s.rowText(10).substr(0, 57),
              "CURRENT DISK DRIVE\\directory FOR DATA FILES IS:  C:\\DATA\\");
  });
  // Mended by entry 11 (after the yes the incomplete file asks for), KELVIDA
  // starts and reopens the handed-over file from the handed-over directory.
  env.press("<ret>11<ret>R<ret>R<ret>Y<ret>").then([&](const Screen& s) {
    expectToolMenu(s);
    EXPECT_NE(env.dir.read("KELVIDA.DTA").find("\"C:\\DATA\\\",\"0.40\",\"0.10\"\r\n"),
              std::string::npos);
  });
  env.press("U<ret>").then(expectReentryScreen);
  env.press(" ").then([](const Screen& s) {
    EXPECT_EQ(s.rowText(1).substr(0, 50), "PATIENTS IN CURRENTLY OPEN FILE: C:\\DATA\\STUDY.BAB")
        << dump(s);
  });
  env.press("<ret>Q");
  runProgramLoop(env.con, env.fs, Launch{ProgramId::KvTool, {"STUDY.BAB", 1, "C:\\DATA\\"}, {}});
  EXPECT_EQ(env.term.keysLeft(), 0u);
  EXPECT_EQ(env.row(10).substr(24, 21), "KELVIDA SESSION ENDED");
}

TEST(HandOver, KelvidaStartedFromTheCommandLineStillRefusesADamagedFile) {
  TestEnv env;
  env.dir.write("KELVIDA.DTA", "\"only\",\"two\"\r\n");
  env.press(" ");
  EXPECT_THROW(runProgramLoop(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {}}), StartupError);
}

TEST(HandOver, UtilitiesStartedAloneStartKelvidaWithItsBannerOnExample) {
  TestEnv env;
  env.press("U<ret>").then([](const Screen& s) {
    EXPECT_TRUE(shows(s, "A PROGRAM FOR ANALYSIS OF HEMODIALYSIS KELVIDA"));
    EXPECT_EQ(s.rowText(25).substr(12, 43), "................ press any key to continue ");
  });
  env.press(" <ret>").then(
      [](const Screen& s) { EXPECT_EQ(s.rowText(10).substr(49, 13), " EXAMPLE.BAB "); });
  env.press("Q");
  runProgramLoop(env.con, env.fs, Launch{ProgramId::KvTool, {}, {}});
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

}  // namespace
}  // namespace kv
