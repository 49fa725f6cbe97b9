// F1 on every screen of both programs: the keys of the screen in use over
// it, gone at the next key with the screen exactly as it was, and never a
// key of the screen itself.
#include <gtest/gtest.h>

#include "kelvida/shell/main_menu.h"
#include "kvtool/kvtool.h"
#include "support/test_env.h"

namespace kv::test {
namespace {

// The row that holds the overlay's frame with `title`, 0 when none does.
int titleRow(const Screen& s, const std::string& title) {
  for (int r = 1; r <= Screen::kRows; ++r)
    if (s.rowText(r).find("\xC9\xCD KEYS: " + title + " \xCD") != std::string::npos) return r;
  return 0;
}

void expectSameScreen(const Screen& now, const Screen& before, const std::string& what) {
  for (int r = 1; r <= Screen::kRows; ++r) {
    EXPECT_EQ(now.rowText(r), before.rowText(r)) << what << " row " << r;
    for (int c = 1; c <= Screen::kCols; ++c)
      if (!(now.at(r, c) == before.at(r, c))) {
        ADD_FAILURE() << what << ": colour at " << r << "," << c;
        break;
      }
  }
  EXPECT_EQ(now.row(), before.row()) << what;
  EXPECT_EQ(now.col(), before.col()) << what;
  EXPECT_EQ(now.cursorVisible(), before.cursorVisible()) << what;
  EXPECT_EQ(now.attr(), before.attr()) << what;
}

// Types `keys`, then F1 and another key at the wait the keys lead to: the
// overlay titled `title` with its first key line, then the same screen.
void pressF1(TestEnv& env, const std::string& keys, const std::string& title,
             const std::string& first_line, Screen& before, bool& shown) {
  env.press(keys).then([&](const Screen& s) { before = s; });
  env.press("<F1>").then([&, title, first_line](const Screen& s) {
    const int r = titleRow(s, title);
    shown = r > 0;
    ASSERT_GT(r, 0) << title << "\n" << env.dump();
    EXPECT_NE(s.rowText(r + 2).find(first_line), std::string::npos) << title << "\n" << env.dump();
  });
  env.press("X").then([&, title](const Screen& s) { expectSameScreen(s, before, title); });
}

struct ScreenCase {
  std::string keys;   // from the start of the program to the screen's wait
  std::string title;  // the overlay's
  std::string first;  // its first key line
};

TEST(HelpKeys, EveryScreenOfTheMainProgramShowsItsKeys) {
  const std::vector<ScreenCase> cases = {
      {"", "KELVIDA", "any key"},
      {" ", "PATIENT LIST", "select patients"},  // the file named at start, listed
      {" <ret>", "MAIN MENU", "enter studies from the keyboard"},
      {" <ret>1", "DATA ENTRY", "edit the open file"},
      {" <ret>2", "LOAD FILE", "load the patient file"},
      {" <ret>3", "SAVE FILE", "save the selected patients"},
      {" <ret>4", "PATIENT LIST", "select patients"},
      {" <ret>5", "VIEW/CHANGE PATIENT DATA", "F10"},
      {" <ret>6", "ALTER DIALYSIS PRESCRIPTION", "F10"},
      {" <ret>7", "SORT SELECTED PATIENTS", "sort by that variable"},
      {" <ret>8", "PATIENT REPORTS", "short summary report"},
      {" <ret>81", "SHORT SUMMARY REPORT", "HARDCOPY?"},
      {" <ret>82", "COMPLETE SUMMARY REPORT", "the report's title"},
      {" <ret>83", "INDIVIDUAL PATIENT REPORTS", "at PREPARE PRINTER"},
      {" <ret>84", "PREPARE SUMMARY FILE", "the summary file (.SUM) to prepare"},
      {" <ret>85", "PRINT OLD SUMMARY FILE", "the summary file (.SUM) to print"},
      {" <ret>86", "ENTRY FORMS", "at PREPARE PRINTER"},
      {" <ret>87", "ASCII FILE", "the file to write"},
      {" <ret>D", "DELETE FILE", "delete the patient file"},
      {" <ret>F", "FORMAT CHANGE", "change the sampling order"},
      {" <ret>L", "DATA DIRECTORY", "type the disk and folder"},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.title);
    TestEnv env;
    Screen before;
    bool shown = false;
    pressF1(env, c.keys, c.title, c.first, before, shown);
    try {
      runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {"EXAMPLE"}});
    } catch (const ScriptEnded&) {}
    EXPECT_TRUE(shown);
    EXPECT_EQ(env.term.keysLeft(), 0u);
  }
}

TEST(HelpKeys, EveryScreenOfTheUtilitiesShowsItsKeys) {
  const std::vector<ScreenCase> cases = {
      {"", "KV-TOOL MENU", "the menu entry of that number"},
      {"1<ret>", "DATA DIRECTORY", "the disk and folder"},
      {"2<ret>", "SELECT PRINTER DRIVER", "the printer of that number"},
      {"3<ret>", "LIST DIALYZERS", "next page"},
      {"4<ret>", "ENTER NEW DIALYZERS", "a dialyzer's name"},
      {"5<ret>", "MASS TRANSFER COEFFICIENT", "the measured values"},
      {"6<ret>", "NURSE/TECH INSTRUCTION SHEET", "the sampling order"},
      {"7<ret>", "CLEARANCE/REFLOW INSTRUCTIONS", "how many copies"},
      {"8<ret>", "UREA NITROGEN REMOVAL", "each value"},
      {"9<ret>", "VD FROM PRE AND POST BUN", "each value"},
      {"10<ret>", "AVERAGE BLOOD FLOW RATE", "each flow"},
      {"11<ret>", "MODEL PARAMETERS", "the slope"},
      {"12<ret>", "HANDBOOK", "in the viewer"},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.title);
    TestEnv env;
    KvToolOptions options;
    options.pagers.clear();
    Screen before;
    bool shown = false;
    pressF1(env, c.keys, c.title, c.first, before, shown);
    try {
      runKvTool(env.con, env.fs, {}, options);
    } catch (const ScriptEnded&) {}
    EXPECT_TRUE(shown);
    EXPECT_EQ(env.term.keysLeft(), 0u);
  }
}

// F1 is no key of the screen: typed in a field it types nothing, ends no
// edit and answers no question; the field goes on where it was.
TEST(HelpKeys, F1NeverReachesTheScreenBelow) {
  TestEnv env;
  Screen before;
  bool shown = false;
  // View/change, first field (the name): two letters typed, F1, then Esc.
  pressF1(env, " <ret>5AB", "VIEW/CHANGE PATIENT DATA", "F10", before, shown);
  env.press("C").then([&](const Screen& s) {
    // The name's field now begins with ABC: F1 and its dismissing key typed nothing.
    EXPECT_NE(s.rowText(before.row()).find("ABC"), std::string::npos) << env.dump();
  });
  try {
    runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {"EXAMPLE"}});
  } catch (const ScriptEnded&) {}
  EXPECT_TRUE(shown);

  // In the utilities' typed line: F1 and the key that ends the overlay
  // leave the line as typed, so 1, F1, X, 2 is entry 12, the handbook.
  TestEnv tool;
  KvToolOptions options;
  options.pagers.clear();
  tool.press("1<F1>X2<ret>").then([&](const Screen&) {
    EXPECT_NE(tool.dump().find("UREA KINETIC MODELLING IN HAEMODIALYSIS"), std::string::npos)
        << tool.dump();
  });
  try {
    runKvTool(tool.con, tool.fs, {}, options);
  } catch (const ScriptEnded&) {}
}

}  // namespace
}  // namespace kv::test
