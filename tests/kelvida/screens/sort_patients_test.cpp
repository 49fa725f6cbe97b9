// Sorting the selection (main-menu key 7) on the scripted console: the
// variable screen, the dots of the passes, and the order the list then shows.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "kelvida/screens/patient_files.h"
#include "kelvida/screens/sort_patients.h"
#include "kelvida/shell/main_menu.h"
#include "support/golden_screen.h"

namespace kv {
namespace {

using test::TestEnv;

// Runs the patient sort on scripted keys and checks the screens it draws and the order it leaves.
// Rows of Study are packed into a record file, opened with a matching name table and a selection,
// and sorted by the variable whose number is typed. Keys and screen checks must be queued before
// the screen or program runs, since they are used up during the run. The first test goes through
// the whole program; the others call sortSelectedPatients directly and read the selection back.
struct Study {
  // Takes an int so that a computed flow such as 151 - i can stand in a braced row, where
  // narrowing to int16_t would not compile.
  Study(std::string n, int q, std::string d = "")
      : name(std::move(n)), qb(static_cast<int16_t>(q)), date(std::move(d)) {}
  std::string name;
  int16_t qb;
  std::string date;
};

// The low four bits of a text attribute are the foreground colour.
int foreground(const Screen& s, int row, int col) { return s.at(row, col).attr & 0x0F; }

// Packs the records back to back with no header, so the study at index 0 becomes record 1.
std::string fileOf(const std::vector<Study>& studies) {
  std::string out;
  for (const Study& s : studies) {
    PatientRecord r;
    r.name = s.name;
    r.qb = s.qb;
    r.date = s.date;
    const RecordBytes b = packRecord(r);
    out.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  return out;
}

TEST(SortProgram, SortByFlowThenTheListShowsTheSortedOrder) {
  TestEnv env;
  // Exchanges two places apart turn A B C D into C D A B, and neighbour exchanges then give D C B
  // A, the order expected below.
  const std::string bytes = fileOf({{"A", 300}, {"B", 200}, {"C", 200}, {"D", 100}});
  env.dir.write("S.BAB", bytes);
  env.press(" ");      // the banner's key; S.BAB is reopened, its list shown
  env.press("<ret>");  // every patient selected
  env.press("7").then([](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
        LIST OF VARIABLES FOR SORTING


 1)  PATIENT NAME
 2)  UNIT NUMBER
 3)  WEIGHT POST-DIALYSIS
 4)  WEIGHT CHANGE DURING DIALYSIS
 5)  DATE OF STUDY
 6)  NUMBER OF DIALYSES/WK
 7)  AVERAGE TIME ON DIALYSIS (hrs)
 8)  PREDICTED IDEAL TIME ON DIALYSIS (hrs)
 9)  RESIDUAL CLEARANCE
10)  BLOOD FLOW RATE
11)  DIALYSATE FLOW RATE
12)  DIALYZER CLEARANCE
13)  VOLUME OF DISTRIBUTION
14)  UREA NITROGEN GENERATION RATE
15)  PROTEIN CATABOLIC RATE (g/kgNBW/day)
16)  TIME-AVERAGED BUN
17)  IDEAL TIME-AVERAGED BUN
18)  AVERAGE PRE-DIALYSIS BUN
19)  IDEAL PRE-DIALYSIS BUN

SELECT VARIABLE TO SORT; PRESS 'RETURN' FOR MAIN MENU ?
)",
                                  {.top = 1, .bottom = 24, .left = 1, .right = 56}));
  });
  env.press("10<ret>");
  // The two flows of 200 end as the passes leave them: C before B.
  env.press("4").then([](const Screen& s) {
    // D is record 4 but shows as 1: the list numbers positions in the sorted selection, not
    // records.
    EXPECT_TRUE(test::showsScreen(s, R"(
*   1     D
*   2     C
*   3     B
*   4     A
)",
                                  {.top = 3, .bottom = 6, .left = 1, .right = 30}));
  });
  env.press("<ret>Q");
  EXPECT_FALSE(runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {"S.BAB"}}).has_value());
  EXPECT_EQ(env.term.keysLeft(), 0u);
  EXPECT_EQ(env.dir.read("S.BAB"), bytes);  // the file and its record numbers stay
}

struct SortTest : ::testing::Test {
  TestEnv env;
  // Built from env's console and files, so env must be declared before it.
  Kelvida k{env.con, env.fs};

  void open(const std::vector<Study>& studies, const std::vector<int>& selection) {
    env.dir.write("S.BAB", fileOf(studies));
    NameList names;
    names.count = static_cast<int>(studies.size());
    for (std::size_t i = 0; i < studies.size(); ++i) {
      // The name table counts from 1 like the records, and each name is padded with blanks to 17
      // characters.
      names.names[i + 1] = studies[i].name;
      names.names[i + 1].resize(17, ' ');
    }
    k.patients.open(env.fs.openRecords("S.BAB", false), "S.BAB", names);
    k.patients.select(selection, "");
  }
  std::vector<int> order() const {
    std::vector<int> records;
    for (int p = 1; p <= k.patients.selectionCount(); ++p)
      records.push_back(k.patients.selected(p));
    return records;
  }
};

TEST_F(SortTest, VariableScreen) {
  open({{"A", 1}}, {1});
  env.then([&](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
        LIST OF VARIABLES FOR SORTING


 1)  PATIENT NAME
 2)  UNIT NUMBER
 3)  WEIGHT POST-DIALYSIS
 4)  WEIGHT CHANGE DURING DIALYSIS
 5)  DATE OF STUDY
 6)  NUMBER OF DIALYSES/WK
 7)  AVERAGE TIME ON DIALYSIS (hrs)
 8)  PREDICTED IDEAL TIME ON DIALYSIS (hrs)
 9)  RESIDUAL CLEARANCE
10)  BLOOD FLOW RATE
11)  DIALYSATE FLOW RATE
12)  DIALYZER CLEARANCE
13)  VOLUME OF DISTRIBUTION
14)  UREA NITROGEN GENERATION RATE
15)  PROTEIN CATABOLIC RATE (g/kgNBW/day)
16)  TIME-AVERAGED BUN
17)  IDEAL TIME-AVERAGED BUN
18)  AVERAGE PRE-DIALYSIS BUN
19)  IDEAL PRE-DIALYSIS BUN

SELECT VARIABLE TO SORT; PRESS 'RETURN' FOR MAIN MENU ?
)"));
    // Colours 4, 5 and 6 are red for the title, magenta for the variables and brown for the
    // prompt.
    EXPECT_EQ(foreground(s, 1, 9), 4);
    EXPECT_EQ(foreground(s, 4, 2), 5);
    EXPECT_EQ(foreground(s, 24, 1), 6);
  });
  // 25 lists everything again below without clearing: the rows above the
  // status rows scroll, so the repeat fills them, its title now in brown.
  env.press("25<ret>").then([&](const Screen& s) {
    EXPECT_EQ(s.rowText(1).substr(0, 37), "        LIST OF VARIABLES FOR SORTING");
    EXPECT_EQ(foreground(s, 1, 9), 6);
    EXPECT_TRUE(test::showsScreen(s, R"(
19)  IDEAL PRE-DIALYSIS BUN

SELECT VARIABLE TO SORT; PRESS 'RETURN' FOR MAIN MENU ?
)",
                                  {.top = 22, .bottom = 24, .left = 1, .right = 56}));
  });
  env.press("<ret>");
  sortSelectedPatients(k);
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

TEST_F(SortTest, EntriesThatSortNothingAskAgain) {
  open({{"B", 2}, {"A", 1}}, {1, 2});
  int prompts = 0;
  // 19.4 would round to the listed 19 and still asks again, so the range is checked on the number
  // as typed, before rounding. Four refused entries and the Return that leaves make five prompts.
  for (const char* entry : {"-3<ret>", "0.4<ret>", "19.4<ret>", "20<ret>", "<ret>"}) {
    env.then([&](const Screen&) { ++prompts; });
    env.press(entry);
  }
  sortSelectedPatients(k);
  EXPECT_EQ(prompts, 5);
  EXPECT_EQ(order(), (std::vector<int>{1, 2}));
  // The list's title also contains SORTING, so this needs the list gone from the screen as well as
  // no pass line drawn.
  EXPECT_EQ(env.dump().find("SORTING"), std::string::npos);
}

TEST_F(SortTest, OrdersAndDots) {
  struct Case {
    const char* what;
    std::vector<Study> studies;
    std::vector<int> selection;
    const char* entry;
    std::vector<int> order;
    const char* dots;
  };
  // The dots expected match the times the selection's size can be halved before it reaches 0: 4,
  // 2, 1 gives three, and 3, 1 gives two. As plain text 01/02/88 would come before 12/31/87, so
  // the year has to count first. By bytes A (65) and Z (90) come before b (98). 9.6 must sort by
  // 10, since both records are alike in variable 9 and would keep the order 1, 2.
  const Case cases[] = {
      {"one patient", {{"A", 5}}, {1}, "10<ret>", {1}, "."},
      {"equal flows keep their order", {{"X", 250}, {"Y", 250}}, {2, 1}, "10<ret>", {2, 1}, ".."},
      {"1987 before 1988",
       {{"NEW", 0, "01/02/88"}, {"OLD", 0, "12/31/87"}},
       {1, 2},
       "5<ret>",
       {2, 1},
       ".."},
      {"a repeated record twice, side by side",
       {{"M", 2}, {"N", 1}, {"O", 3}},
       {1, 3, 1, 2},
       "10<ret>",
       {2, 1, 1, 3},
       "..."},
      {"names by byte, from the name table",
       {{"b", 0}, {"Z", 0}, {"A", 0}},
       {1, 2, 3},
       "1<ret>",
       {3, 2, 1},
       ".."},
      {"a fraction that rounds to a variable",
       {{"B", 2}, {"A", 1}},
       {1, 2},
       "9.6<ret>",
       {2, 1},
       ".."},
  };
  for (const Case& c : cases) {
    // All cases share one k, so the file of the case before is closed first; on the first round
    // there is none to close.
    k.patients.close();
    open(c.studies, c.selection);
    env.press(c.entry);
    test::runOp([&] { sortSelectedPatients(k); });
    EXPECT_EQ(order(), c.order) << c.what;
    // 19 blanks and "SORTING " fill 27 columns and blanks must follow the dots to column 80, so no
    // dot of a longer earlier case may remain.
    EXPECT_EQ(env.row(24), "                   SORTING " + std::string(c.dots) +
                               std::string(80 - 27 - std::string(c.dots).size(), ' '))
        << c.what;
  }
}

TEST_F(SortTest, HundredFiftyPatientsEightDots) {
  std::vector<Study> studies;
  std::vector<int> all;
  for (int i = 1; i <= 150; ++i) {
    // Flows fall from 150 to 1 as record numbers rise, so the sort has to reverse the whole list.
    studies.push_back({"P" + std::to_string(i), 151 - i});
    all.push_back(i);
  }
  open(studies, all);
  env.press("10<ret>");
  sortSelectedPatients(k);
  // Halving gives 150, 75, 37, 18, 9, 4, 2, 1, hence eight dots; the blank at the end of the 36
  // characters rules out a ninth.
  EXPECT_EQ(env.row(24).substr(0, 36), "                   SORTING ........ ");
  EXPECT_EQ(k.patients.selected(1), 150);
  EXPECT_EQ(k.patients.selected(150), 1);
}

TEST_F(SortTest, NothingSelectedIsRefused) {
  open({{"A", 1}}, {});
  env.then([&](const Screen& s) {
    EXPECT_EQ(s.rowText(12).substr(19, 36), "NO PATIENTS SELECTED, PRESS 'RETURN'");
  });
  // This one Return answers the message; with no key left over, the variable list cannot have
  // asked for an entry.
  env.press("<ret>");
  sortSelectedPatients(k);
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

}  // namespace
}  // namespace kv
