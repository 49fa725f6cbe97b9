// The reports menu as the whole program shows it from main-menu key 8.
#include <gtest/gtest.h>

#include "kelvida/screens/patient_files.h"
#include "kelvida/shell/main_menu.h"
#include "support/golden_screen.h"
#include "support/test_env.h"

namespace kv::test {
namespace {

// Runs the whole program on a script of keys and screen checks and compares the reports menu with
// the expected text, cursor and colours. Each test queues its script first; nothing happens until
// this function starts the program, and the checks run in between the keys. The program is left by
// the exception that ends the script, which is caught here as the normal way out.
void run(TestEnv& env, std::vector<std::string> args = {}) {
  try {
    runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, {}, std::move(args)});
  } catch (const ScriptEnded&) {}
}

TEST(ReportsMenu, ScreenWithNoFileOpen) {
  TestEnv env;
  env.press(" 8").then([&](const Screen& s) {
    // The directory box (empty: the working directory) covers part of the
    // long printer name, as the boxes' columns say.
    EXPECT_TRUE(showsScreen(s, R"(

          ╔══════════════════════════════════════════════════════════╗
          ║     PATIENT REPORTS MENU   (for selected patients)       ║
          ║──────────────────────────────────────────────────────────║
          ║                                                          ║
          ║      printer        drive:\directory       file          ║
          ║      9-PIN DOT MATR   (ESC/P)              none          ║
          ║                                                          ║
          ║   1)  SHORT SUMMARY REPORT                               ║
          ║   2)  COMPLETE SUMMARY REPORT                            ║
          ║   3)  INDIVIDUAL PATIENT REPORTS                         ║
          ║                                                          ║
          ║   4)  PREPARE MEAN & SD SUMMARY REPORT                   ║
          ║   5)  PRINT OLD MEAN & SD SUMMARY REPORT                 ║
          ║                                                          ║
          ║   6)  PREPARE ENTRY FORM                                 ║
          ║   7)  GENERATE ASCII FILE                                ║
          ║   8)  PATIENT HISTORY                                    ║
          ║                   RETURN  = MAIN MENU                    ║
          ║                                                          ║
          ║──────────────────────────────────────────────────────────║
          ║                      SELECTION =                         ║
          ╚══════════════════════════════════════════════════════════╝
)")) << env.dump();
    // The cursor waits one blank after the prompt: SELECTION = ends in column 44, so input starts
    // in column 46.
    EXPECT_EQ(s.row(), 22);
    EXPECT_EQ(s.col(), 46);
    EXPECT_EQ(s.at(7, 55).attr, s.at(7, 17).attr);  // the boxes in black on light grey
    // The low four bits of the attribute are the text colour, so the background does not matter
    // here.
    EXPECT_EQ(s.at(2, 11).attr & 0x0F, 4);          // the frame in red
  });
  env.press("<ret>").then(
      [&](const Screen& s) { EXPECT_EQ(s.rowText(3).substr(34, 9), "MAIN MENU"); });
  run(env);
}

TEST(ReportsMenu, OtherKeysOnlyRewriteThePromptAndTheFileBoxNamesTheOpenFile) {
  TestEnv env;
  env.dir.write("WARD.BAB", patientFile(2));
  // Filled by the first check while the program runs and read by the later ones, so it must
  // outlive run().
  Screen before;
  env.press(" <ret>8").then([&](const Screen& s) {
    before = s;
    // rowText counts from 0 but at() from 1: offset 54 is column 55, where the file box starts.
    EXPECT_EQ(s.rowText(7).substr(54, 10), " WARD.BAB ");
  });
  for (const std::string key : {"A", "<esc>", "0", "9"}) {
    // The key is captured by value because the check runs only in run(), after this loop has
    // ended.
    env.press(key).then([&, key](const Screen& s) {
      for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c)
          ASSERT_EQ(s.at(r, c), before.at(r, c)) << key << " at " << r << "," << c;
      EXPECT_EQ(s.row(), 22);
      EXPECT_EQ(s.col(), 46);
    });
  }
  run(env, {"WARD"});
}

// With nothing selected every choice but 5 is refused, and the main menu
// follows; choice 5 (an old summary file) starts.
TEST(ReportsMenu, NothingSelectedRefusesEveryChoiceButFive) {
  for (const char choice : {'1', '2', '3', '4', '5', '6', '7', '8'}) {
    TestEnv env;  // no file open: nothing selected
    env.press(std::string(" 8") + choice).then([&, choice](const Screen& s) {
      // The message is exactly 36 characters long, so the comparison covers it whole.
      const bool refused = s.rowText(12).substr(19, 36) == "NO PATIENTS SELECTED, PRESS 'RETURN'";
      EXPECT_EQ(refused, choice != '5') << choice << "\n" << env.dump();
    });
    // A refusal waits for Enter before the main menu returns; choice 5 gets no further key, and
    // its script ends there.
    if (choice != '5') {
      env.press("<ret>").then([&, choice](const Screen& s) {
        EXPECT_EQ(s.rowText(3).substr(34, 9), "MAIN MENU") << choice;
      });
    }
    run(env);
  }
}

}  // namespace
}  // namespace kv::test
