// The terminal shows what the program is doing while it works, not only at
// the next key wait: the printing notices as a slow printer sees them, the
// answer just typed, the sort's dots and the lines of preparing a summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kelvida/screens/patient_files.h"
#include "kelvida/shell/main_menu.h"
#include "model/kinetic_model.h"
#include "support/test_env.h"
#include "support/worked_example.h"

namespace kv::test {
namespace {

std::string study(const std::string& name, int16_t qb) {
  PatientRecord r = labelled(workedExample(), name);
  r.qb = qb;
  r.qd = 500;
  return recordBytes(calculated(r));
}

std::string screenText(const Screen& s) {
  std::string text;
  for (int r = 1; r <= Screen::kRows; ++r) text += s.rowText(r) + "\n";
  return text;
}

// The program on WARD.BAB (two studies, both selected), keys after the
// reports menu or the main menu; what the terminal was shown between key
// waits, and row 12 of the terminal each time the printer was written to.
struct Watched {
  std::vector<std::string> presented;
  std::vector<std::string> printer_saw;
};

Watched watch(const std::string& keys) {
  TestEnv env;
  env.dir.write("WARD.BAB", study("FIRST, ONE", 250) + study("SECOND, TWO", 300));
  Watched w;
  env.term.on_present = [&w](const Screen& s) { w.presented.push_back(screenText(s)); };
  env.printer.on_write = [&] { w.printer_saw.push_back(env.term.lastShown().rowText(12)); };
  env.press(" <ret>" + keys);
  try {
    runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {"WARD"}});
  } catch (const ScriptEnded&) {}
  return w;
}

bool anyContains(const std::vector<std::string>& texts, const std::string& part) {
  return std::any_of(texts.begin(), texts.end(),
                     [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

TEST(ScreenUpdates, APrinterThatTakesItsTimeSeesWhatIsPrinting) {
  struct Case {
    const char* keys;  // from the main menu
    const char* notice;
  };
  const Case cases[] = {
      {"81Y", "PRINTING SHORT REPORT OF FILE WARD.BAB"},
      {"82TITLE<ret>", "PRINTING COMPLETE REPORT FOR FILE WARD.BAB"},
      {"83 YN", "PRINTING SINGLE PATIENT REPORTS FOR FILE WARD.BAB"},
      {"86 Y", "PRINTING ENTRY SHEET FOR FILE WARD.BAB"},
      {"843S<ret>YNY", "PRINTING HARDCOPY OF SUMMARY FILE S.SUM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    const Watched w = watch(c.keys);
    ASSERT_FALSE(w.printer_saw.empty()) << "nothing printed";
    EXPECT_TRUE(anyContains(w.printer_saw, c.notice));
    EXPECT_NE(w.printer_saw.back().find(c.notice), std::string::npos)
        << "the notice still shows when the job ends: \"" << w.printer_saw.back() << "\"";
  }
}

TEST(ScreenUpdates, TheAnswerToAQuestionShowsBeforeItsWorkStarts) {
  const Watched w = watch("81Y");
  EXPECT_TRUE(anyContains(w.presented, "HARDCOPY? (Y/N) Y"));
}

TEST(ScreenUpdates, SortingShowsEachDotAsItsPassEnds) {
  const Watched w = watch("710<ret>");
  std::vector<std::string> sorting;
  for (const std::string& screen : w.presented) {
    const size_t at = screen.find("SORTING ");
    if (at != std::string::npos)
      sorting.push_back(screen.substr(at, screen.find(' ', at + 8) - at));
  }
  ASSERT_GE(sorting.size(), 2u);
  EXPECT_EQ(sorting.front(), "SORTING ") << "shown before the first pass";
  EXPECT_EQ(sorting.back().find_first_not_of('.', 8), std::string::npos) << sorting.back();
  EXPECT_GT(sorting.back().size(), 8u) << "the dots of the passes";
}

TEST(ScreenUpdates, EachPatientLineOfASummaryShowsAsItIsDone) {
  const Watched w = watch("843S<ret>YNN");
  bool first_alone = false, first_name_alone = false;
  for (const std::string& screen : w.presented) {
    const bool second = screen.find("SECOND, TWO") != std::string::npos;
    if (!second && screen.find("FIRST, ONE        new file") != std::string::npos)
      first_alone = true;
    if (!second && screen.find("FIRST, ONE") != std::string::npos &&
        screen.find("new file") == std::string::npos)
      first_name_alone = true;
  }
  EXPECT_TRUE(first_name_alone) << "the name while its file is worked on";
  EXPECT_TRUE(first_alone) << "the first patient's whole line before the second is started";
}

}  // namespace
}  // namespace kv::test
