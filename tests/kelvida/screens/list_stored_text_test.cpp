// The patient list as the whole program shows it: names that hold control
// bytes, and a selection line longer than row 25.
#include <gtest/gtest.h>

#include "kelvida/screens/patient_files.h"
#include "kelvida/shell/main_menu.h"
#include "support/test_env.h"

namespace kv::test {
namespace {

TEST(PatientListProgram, ControlBytesInANameShowAsGlyphsOnItsOwnRow) {
  TestEnv env;
  // LF, CR, BEL and 1 inside a stored name; the record after it must stay on its row.
  env.dir.write("GLYPH.BAB",
                patientBytes(std::string("AB\nCD\rE\aF\x01G", 11), 1) + patientBytes("SECOND", 2));
  env.press(" ").then([&](const Screen&) {
    EXPECT_EQ(env.row(3).substr(0, 22), "    1     AB\nCD\rE\aF\x01G ") << env.dump();
    EXPECT_EQ(env.row(4).substr(0, 16), "    2     SECOND");
  });
  env.press("<ret>");
  try {
    runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {"GLYPH.BAB"}});
  } catch (const ScriptEnded&) {}
  EXPECT_EQ(env.beeps(800), 0);  // a stored 7 is a glyph, not a bell
}

TEST(PatientListProgram, ControlBytesInANameShowAsGlyphsInDataEntry) {
  TestEnv env;
  env.dir.write("GLYPH.BAB", patientBytes(std::string("AB\nCD\rE\aF", 9), 1));
  // Data entry in edit mode shows the stored name in its field.
  env.press(" <ret>1E<ret>").then([&](const Screen& s) {
    EXPECT_EQ(env.row(s.row()).substr(0, 60),
              "ENTER PATIENT NAME (LAST, FIRST):                 AB\nCD\rE\aF ")
        << env.dump();
  });
  try {
    runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {"GLYPH.BAB"}});
  } catch (const ScriptEnded&) {}
  EXPECT_EQ(env.beeps(800), 0);
}

// On paper every control byte of a stored name prints as '?': a form feed,
// line feed, carriage return or tab in it moves no paper, ESC commands no
// printer. The reports' own line ends and form feeds stay.
TEST(StoredTextOnPaper, ControlBytesOfANamePrintAsQuestionMarks) {
  const std::string name(
      "A\fB\nC\rD\tE\x1b"
      "F",
      11);
  const struct {
    const char* report;
    const char* keys;
  } reports[] = {
      {"individual report", "83 <ret>"},
      {"short summary", "81Y"},
      {"complete summary", "82<ret>"},
  };
  for (const auto& c : reports) {
    TestEnv env;
    env.dir.write("CTRL.BAB", patientBytes(name, 1));
    env.press(" <ret>").press(c.keys);
    try {
      runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {"CTRL.BAB"}});
    } catch (const ScriptEnded&) {}
    ASSERT_EQ(env.printer.jobs.size(), 1u) << c.report << env.dump();
    const std::string& job = env.printer.jobs[0];
    EXPECT_NE(job.find("A?B?C?D?E?F"), std::string::npos) << c.report << ": " << job;
    EXPECT_EQ(job.find(name.substr(0, 3)), std::string::npos) << c.report;
    EXPECT_EQ(job.find('\t'), std::string::npos) << c.report;
    EXPECT_NE(job.find("\r\n"), std::string::npos) << c.report;  // its own line ends stay
  }
}

TEST(PatientListProgram, ALongSelectionScrollsSidewaysOnRow25) {
  TestEnv env;
  env.dir.write("LONG.BAB", patientFile(3));
  // 90 characters: "1," forty-four times and "22"; then three Backspaces.
  std::string typed;
  for (int i = 0; i < 44; ++i) typed += "1,";
  typed += "22";
  env.press(" ");
  env.press(typed).then([&](const Screen& s) {
    EXPECT_EQ(s.row(), 25);
    EXPECT_EQ(s.col(), 80);
    EXPECT_EQ(env.row(25).substr(0, 79), typed.substr(typed.size() - 79));  // the end of the line
    EXPECT_EQ(env.row(24).substr(0, 8), "SELECT P");                        // the prompt row stays
  });
  env.press("<bs><bs><bs>").then([&](const Screen& s) {
    EXPECT_EQ(s.row(), 25);
    EXPECT_EQ(s.col(), 80);
    EXPECT_EQ(env.row(25).substr(0, 79), typed.substr(typed.size() - 3 - 79, 79));
    EXPECT_EQ(env.row(24).substr(0, 8), "SELECT P");
  });
  // The line is now "1," 43 times, "1,3": records 1 and 3 are selected.
  env.press(",3").then([&](const Screen&) {
    EXPECT_EQ(env.row(25).substr(0, 79), (typed.substr(0, 87) + ",3").substr(89 - 79));
  });
  env.press("<ret>4").then([&](const Screen&) {
    EXPECT_EQ(env.row(3).substr(0, 5), "*   1") << env.dump();
    EXPECT_EQ(env.row(4).substr(0, 5), "    2");
    EXPECT_EQ(env.row(5).substr(0, 5), "*   3");
  });
  try {
    runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {"LONG.BAB"}});
  } catch (const ScriptEnded&) {}
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

}  // namespace
}  // namespace kv::test
