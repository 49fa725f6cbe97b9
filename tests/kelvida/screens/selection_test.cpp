// The selection line: range expansion and the selection it makes.
#include <gtest/gtest.h>

#include <chrono>

#include "kelvida/screens/patient_list.h"
#include "kelvida/state/kelvida.h"
#include "records/selection.h"
#include "support/test_env.h"

namespace kv {
namespace {

// Checks how a typed selection line turns into chosen records. The first tests give text straight
// to expandRanges and selectedNumbers; the fixture tests run applySelection on a list of made-up
// names and read back both the selected records and the text kept with them. That text carries
// over from one call to the next, so the steps inside a fixture test depend on their order.
TEST(ExpandRanges, RewritesRangesInPlace) {
  struct Case {
    const char* entry;
    const char* expanded;
  };
  // The upper bound is written even when the range runs downwards, so "5-3" leaves 3 and "1--3"
  // leaves -3. In "1-3-5" the 3 that ends the first range is the lower bound of the second.
  for (const Case& c :
       {Case{"3-5", "3,4,5"}, Case{"5-3", "3"}, Case{"4-4", "4"}, Case{"1,3-5,8", "1,3,4,5,8"},
        Case{"1-3-5", "1,2,3,4,5"}, Case{"2,2", "2,2"}, Case{"9-11,2", "9,10,11,2"},
        Case{"1--3", "-3"}, Case{"", ""}}) {
    EXPECT_EQ(expandRanges(c.entry), c.expanded) << c.entry;
  }
}

TEST(ExpandRanges, RefusesADashWithoutLowerBound) {
  for (const char* entry : {"-5", "3,-5", "3, -5", "1,2,-"}) {
    try {
      expandRanges(entry);
      ADD_FAILURE() << entry;
    } catch (const Failure& f) {
      EXPECT_EQ(f.number, kIllegalCall) << entry;
    }
  }
}

TEST(ExpandRanges, LongExpansionsAreBounded) {
  const auto t0 = std::chrono::steady_clock::now();
  // 1-9999 takes 48,887 characters and passes; two such ranges in one line need nearly 98,000 and
  // are refused.
  const std::string one = expandRanges("1-9999");
  EXPECT_EQ(one.substr(0, 6), "1,2,3,");
  EXPECT_EQ(one.substr(one.size() - 10), ",9998,9999");
  for (const char* entry : {"1-9999,1-9999", "0-9999,9-9999"}) {
    try {
      expandRanges(entry);
      ADD_FAILURE() << entry;
    } catch (const Failure& f) {
      EXPECT_EQ(f.number, kStringTooLong) << entry;
    }
  }
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
}

// A bound is rounded to a whole number like every other: beyond
// -32768..32767 it is an overflow, also as the lower bound.
TEST(ExpandRanges, BoundBeyondAWholeNumberIsAnOverflow) {
  const auto t0 = std::chrono::steady_clock::now();
  for (const char* entry : {"1-9E9", "9E9-5", "2,4E4-3", "1-4E4", "1-9E99"}) {
    try {
      expandRanges(entry);
      ADD_FAILURE() << entry;
    } catch (const Failure& f) {
      EXPECT_EQ(f.number, kOverflow) << entry;
    }
  }
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
}

TEST(SelectedNumbers, DropsWhatIsNoRecord) {
  // 0 and 12 lie outside 1..10, the empty entries and X are no numbers, and 1E9 is dropped without
  // a failure. 2.6 rounds to 3, and the repeated 3 stays.
  EXPECT_EQ(selectedNumbers("0,12,,3,X,2.6,1E9,", 10), (std::vector<int>{3, 3}));
}

struct SelectionTest : ::testing::Test {
  test::TestEnv env{false};
  Kelvida k{env.con, env.fs};
  void patients(int n) {
    NameList names;
    names.count = n;
    for (int i = 1; i <= n; ++i) names.names[i] = "P" + std::to_string(i);
    k.patients.replaceNames(names);
  }
  std::vector<int> selection() const {
    std::vector<int> out;
    for (int i = 1; i <= k.patients.selectionCount(); ++i) out.push_back(k.patients.selected(i));
    return out;
  }
};

TEST_F(SelectionTest, RecordView) {
  patients(10);
  applySelection(k.patients, "1,3-5,8", false);
  EXPECT_EQ(selection(), (std::vector<int>{1, 3, 4, 5, 8}));
  EXPECT_EQ(k.patients.selectionText(), "1,3,4,5,8");
  EXPECT_TRUE(markedInText(k.patients.selectionText(), 4));
  EXPECT_FALSE(markedInText(k.patients.selectionText(), 2));
  applySelection(k.patients, "", false);  // no change
  EXPECT_EQ(selection().size(), 5u);
  applySelection(k.patients, "2,2", false);
  EXPECT_EQ(selection(), (std::vector<int>{2, 2}));
  applySelection(k.patients, "0,12", false);
  EXPECT_EQ(k.patients.selectionCount(), 0);
  applySelection(k.patients, "", false);  // nothing selected: all
  EXPECT_EQ(k.patients.selectionCount(), 10);
  // Selecting all through an empty entry leaves the earlier text in place.
  EXPECT_EQ(k.patients.selectionText(), "0,12");
  applySelection(k.patients, "1-9999", false);
  EXPECT_EQ(k.patients.selectionCount(), 10);
}

TEST_F(SelectionTest, WholeFileViewMapsPositions) {
  patients(5);
  const std::vector<int> sorted = {5, 3, 1, 2, 4};
  k.patients.select(sorted, "");
  // Positions 1 to 3 of the sorted view hold records 5, 3 and 1; the text keeps record numbers,
  // not positions.
  applySelection(k.patients, "1-3", true);
  EXPECT_EQ(selection(), (std::vector<int>{5, 3, 1}));
  EXPECT_EQ(k.patients.selectionText(), "5,3,1");
  k.patients.select(sorted, k.patients.selectionText());
  applySelection(k.patients, "*", true);  // record order again
  EXPECT_EQ(selection(), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(SelectionTest, FailuresLeaveTheSelection) {
  patients(150);
  applySelection(k.patients, "7,9", false);
  // 1-150 alone fits, but twice makes 300 picks. Each entry must fail before the list is touched,
  // or 7,9 would be lost.
  for (const char* entry : {"1-150,1-150", "-3", "1-9999,1-9999", "9E9-5"}) {
    EXPECT_THROW(applySelection(k.patients, entry, false), Failure) << entry;
    EXPECT_EQ(selection(), (std::vector<int>{7, 9})) << entry;
    EXPECT_EQ(k.patients.selectionText(), "7,9");
  }
  applySelection(k.patients, "1-150", false);
  EXPECT_EQ(k.patients.selectionCount(), 150);
}

}  // namespace
}  // namespace kv
