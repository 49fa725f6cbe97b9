// The patient list screen: two columns, pages of 40, marks and the prompt.
#include <gtest/gtest.h>

#include "kelvida/screens/patient_list.h"
#include "kelvida/state/kelvida.h"
#include "support/golden_screen.h"
#include "support/test_env.h"

namespace kv {
namespace {

// The list is opened over a NameList and an empty RecordFile, so the names come from memory alone
// and no patient file is needed on disk. Names are filled from index 1, the patient's own number.
struct PatientListTest : ::testing::Test {
  test::TestEnv env{false};
  Kelvida k{env.con, env.fs};
  void patients(int n) {
    NameList names;
    names.count = n;
    for (int i = 1; i <= n; ++i) names.names[i] = "NAME " + std::to_string(i);
    k.patients.open(RecordFile{}, "LIST.BAB", names);
    k.setup.block.data_directory = "C:\\DATA\\";
  }
};

TEST_F(PatientListTest, TwoColumnsPagedByForty) {
  patients(41);
  k.patients.select({1, 21, 41}, "1,21,41");
  // Keys and checks are queued before listAndSelect runs; this check is met while the first page
  // waits for its key.
  env.then([&](const Screen&) {
    EXPECT_EQ(env.row(1).substr(0, 49), "PATIENTS IN CURRENTLY OPEN FILE: C:\\DATA\\LIST.BAB");
    EXPECT_TRUE(test::showsScreen(env.con.screen(), R"(
*   1     NAME 1                        *  21     NAME 21
    2     NAME 2                           22     NAME 22
)",
                                  {.top = 3, .bottom = 4}));
    // Twenty names fill rows 3 to 22 of each column, so 40 stands beside 20 and patient 41 is left
    // for the next page.
    EXPECT_EQ(env.row(22).substr(0, 45), "   20     NAME 20                          40");
    EXPECT_EQ(env.row(23).substr(0, 45), "press 'RETURN' for next page or 'ESC' to quit");
  });
  env.press("<ret>").then([&](const Screen&) {
    EXPECT_EQ(env.row(24).substr(0, 68),
              "SELECT PATIENT NUMBERS ('*'=ALL), SEPARATE WITH COMMAS: [NO CHANGE] ");
    EXPECT_TRUE(env.dump().find("*  41     NAME 41") != std::string::npos) << env.dump();
    EXPECT_EQ(env.con.row(), 25);
  });
  env.press("2<ret>");
  listAndSelect(k);
  // The 2 replaces the marks on 1, 21 and 41; added to them it would make the count 4.
  EXPECT_EQ(k.patients.selectionCount(), 1);
  EXPECT_EQ(k.patients.selected(1), 2);
}

TEST_F(PatientListTest, EscGoesToThePromptAndAllIsOffered) {
  patients(45);
  k.patients.clearSelection();
  env.press("<esc>").then([&](const Screen&) {
    EXPECT_EQ(env.row(24).substr(0, 62),
              "SELECT PATIENT NUMBERS ('*'=ALL), SEPARATE WITH COMMAS: [ALL] ");
    EXPECT_EQ(env.dump().find("NAME 41"), std::string::npos);
  });
  // An empty answer takes what the brackets offer, here [ALL]: all 45 are selected although the
  // second page was not drawn.
  env.press("<ret>");
  listAndSelect(k);
  EXPECT_EQ(k.patients.selectionCount(), 45);
}

TEST_F(PatientListTest, WholeFileViewShowsTheSelectionOrder) {
  patients(3);
  k.patients.select({3, 1, 2}, "");
  env.then([&](const Screen&) {
    // The number on a row is the place in the selection, not in the file: with 3, 1, 2 selected,
    // NAME 3 is number 1 and NAME 2 is number 3.
    EXPECT_EQ(env.row(3).substr(0, 17), "*   1     NAME 3 ");
    EXPECT_EQ(env.row(5).substr(0, 17), "*   3     NAME 2 ");
  });
  env.press("-1<ret><ret>");  // a leading dash: reported, the selection stays
  listAndSelect(k);
  EXPECT_EQ(k.patients.selected(1), 3);
  EXPECT_EQ(k.patients.selectionCount(), 3);
  EXPECT_NE(env.dump().find("UNDEFINED ERROR ( 5 )"), std::string::npos) << env.dump();
}

}  // namespace
}  // namespace kv
