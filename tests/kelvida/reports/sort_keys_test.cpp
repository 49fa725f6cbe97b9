// Sort keys, their comparison and the shell sort with halving gaps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/failure.h"
#include "kelvida/reports/sort_keys.h"

namespace kv {
namespace {

std::vector<SortKey> numbers(const std::vector<float>& values) {
  std::vector<SortKey> keys;
  for (float v : values) keys.push_back({{}, v});
  return keys;
}

// The order after the sort, and how many gaps it tried.
struct Sorted {
  std::vector<int> order;
  int gaps = 0;
};
Sorted sortNumbers(const std::vector<float>& values) {
  std::vector<SortKey> keys = numbers(values);
  Sorted s;
  for (std::size_t i = 1; i <= values.size(); ++i) s.order.push_back(static_cast<int>(i));
  shellSort(keys, s.order, false, [&] { ++s.gaps; });
  return s;
}

TEST(ShellSort, GapsTriedAndOrderLeft) {
  struct Case {
    std::vector<float> keys;
    std::vector<int> order;
    int gaps;
  };
  const Case cases[] = {
      {{5}, {1}, 1},
      {{2, 1}, {2, 1}, 2},
      {{7, 7}, {1, 2}, 2},  // equal keys are never swapped
      {{3, 1, 2}, {2, 3, 1}, 2},
      // Gap 2 swaps 300 with 200b and 200a with 100; gap 1 then leaves 200b
      // before 200a: not the order a stable sort would give.
      {{300, 200, 200, 100}, {4, 3, 2, 1}, 3},
  };
  for (const Case& c : cases) {
    const Sorted s = sortNumbers(c.keys);
    EXPECT_EQ(s.order, c.order) << c.keys.size();
    EXPECT_EQ(s.gaps, c.gaps) << c.keys.size();
  }
}

TEST(ShellSort, HundredFiftyEntriesEightGapsAscending) {
  std::vector<float> values;
  for (int i = 0; i < 150; ++i) values.push_back(static_cast<float>((i * 37) % 150));
  const Sorted s = sortNumbers(values);
  EXPECT_EQ(s.gaps, 8);
  for (std::size_t i = 1; i < s.order.size(); ++i)
    EXPECT_LE(values[s.order[i - 1] - 1], values[s.order[i] - 1]);
}

TEST(SortKeys, TextComparesByteByByte) {
  struct Case {
    std::string a, b;
    bool greater;
  };
  const Case cases[] = {
      {"B", "A", true},          {"a", "Z", true},  // case matters: 97 after 90
      {"AB ", "AB", true},  // trailing blanks count; the beginning is smaller
      {"AB", "AB ", false},      {"\xC8", "Z", true},  // byte 200 after every letter
      {"SMITH", "SMITH", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keyGreater({c.a, 0}, {c.b, 0}, true), c.greater) << c.a << " / " << c.b;
}

TEST(SortKeys, ValuesOfTheVariables) {
  PatientRecord r;
  r.name = "IN THE RECORD";
  r.unitno = "U-17    ";
  r.date = "12/31/87";
  r.wt2 = 70;
  r.wt3 = 72.5f;
  r.qb = 300;
  r.td_mean = 255;
  r.g = 7.71f;
  r.vd = 41870;
  EXPECT_EQ(sortKey(1, r, "AS STORED        ").text, "AS STORED        ");
  EXPECT_EQ(sortKey(2, r, "").text, "U-17    ");
  EXPECT_EQ(sortKey(3, r, "").number, 70);
  EXPECT_EQ(sortKey(4, r, "").number, 2.5f);
  EXPECT_EQ(sortKey(5, r, "").number, 871231);
  r.date = "01/02/88";
  EXPECT_EQ(sortKey(5, r, "").number, 880102);
  EXPECT_EQ(sortKey(7, r, "").number, 255);  // minutes, as held
  EXPECT_EQ(sortKey(10, r, "").number, 300);
  EXPECT_NEAR(sortKey(15, r, "").number, 1.169, 0.001);
  r.vd = 0;
  try {
    sortKey(15, r, "");
    ADD_FAILURE() << "a PCR key of VD 0 divided";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number, kDivisionByZero);
  }
  EXPECT_TRUE(sortsByText(1));
  EXPECT_TRUE(sortsByText(2));
  EXPECT_FALSE(sortsByText(3));
}

TEST(SortKeys, EntriesThatNameAVariable) {
  const std::pair<double, int> cases[] = {
      {1, 1},  {19, 19}, {18.6, 19}, {3.6, 4},  {19.4, 0}, {19.01, 0}, {19.5, 0},
      {20, 0}, {25, 0},  {0.4, 0},   {-0.4, 0}, {-3, 0},   {1e30, 0},
  };
  for (const auto& [entry, variable] : cases)
    EXPECT_EQ(sortVariableOfEntry(entry), variable) << entry;
}

}  // namespace
}  // namespace kv
