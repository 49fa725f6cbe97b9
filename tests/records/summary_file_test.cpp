// The individual file a patient's name gives, and the bytes of the mean and
// SD records of a summary file.
#include "records/summary_file.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/dosfs.h"
#include "records/packed_single.h"

namespace kv {
namespace {

TEST(IndividualFileName, EveryNameGivesOneBaseNameInsideTheDataDirectory) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"SMITH, JOHN      ", "SMITH.BAB"},
      {"   O'BRIEN, PAT  ", "O'BRIEN.BAB"},   // accepted by DOS: unchanged
      {"SMITH-JONES, ANN ", "SMITH-JO.BAB"},  // cut to 8
      {"SMITH            ", "SMITH.BAB"},     // no comma: the padding is no part of it
      {"SMITH JOHN       ", "SMITH_JO.BAB"},  // no comma: the blank inside is refused
      {"../X, Y          ", "___X.BAB"},
      {"..               ", "__.BAB"},
      {"A/B, C           ", "A_B.BAB"},
      {"C:\\X*?, D        ", "C__X__.BAB"},
      {"A\x01"
       "B\tC, D",
       "A_B_C.BAB"},
      {"A\x82"
       "B, C",
       "A_B.BAB"},  // a byte beyond ASCII
      {"                 ", "NONAME.BAB"},
      {", ANN            ", "NONAME.BAB"},
      {"CON, X           ", "CON.BAB"},  // an ordinary file name here
  };
  for (const Case& c : cases) {
    const std::string file = individualFileName(c.name, prePostPre());
    EXPECT_EQ(file, c.file) << c.name;
    EXPECT_TRUE(isValidDosComponent(file)) << file;
  }
  EXPECT_EQ(individualFileName("SMITH, JOHN", postPrePost()), "SMITH.ABA");
  // Equal names, equal files.
  EXPECT_EQ(individualFileName("A B, X", prePostPre()), individualFileName("A B, Y", prePostPre()));
}

SummarySums sumsOf(std::initializer_list<float> first_quantity) {
  SummarySums s;
  for (float v : first_quantity) {
    SummaryValues q{};
    q[0] = v;
    q[14] = 60.0f;
    s.add(q);
  }
  return s;
}

std::string bytes(const RecordBytes& r, std::size_t from, std::size_t to) {
  return std::string(reinterpret_cast<const char*>(r.data()) + from, to - from);
}

TEST(SummaryRecords, MeanRecordHoldsTheTextsThenTheMeansThenZeros) {
  const RecordBytes r = meanRecord({"SMITH, JOHN      ", "U123    ", "01/04/24", "01/06/24"},
                                   sumsOf({1.0f, 0.5f, 1.5f}));
  EXPECT_EQ(bytes(r, 0, 41), "SMITH, JOHN      U123    01/04/2401/06/24");
  // Quantity 1 averages 1.0 (00 00 00 81), quantity 15 is 60 (00 00 70 86).
  EXPECT_EQ(bytes(r, 41, 45), std::string("\x00\x00\x00\x81", 4));
  EXPECT_EQ(bytes(r, 97, 101), std::string("\x00\x00\x70\x86", 4));
  EXPECT_EQ(bytes(r, 45, 97), std::string(52, '\0'));
  EXPECT_EQ(bytes(r, 101, 128), std::string(27, '\0'));
}

TEST(SummaryRecords, SdRecordCarriesTheCountFromThreeStudiesAndIsBlankBelow) {
  const RecordBytes five = sdRecord(sumsOf({1, 2, 3, 4, 5}));
  EXPECT_EQ(bytes(five, 0, 41), "        SD            ( 5 files )        ");
  EXPECT_EQ(bytes(five, 17, 33), "     ( 5 files )");
  // sqrt(((1+4+9+16+25) - 15^2 / 5) / 4) = sqrt(2.5); a constant quantity 0.
  EXPECT_FLOAT_EQ(unpackSingle(five.data() + 41), std::sqrt(2.5f));
  EXPECT_EQ(bytes(five, 97, 101), std::string(4, '\0'));
  EXPECT_EQ(bytes(five, 101, 128), std::string(27, '\0'));

  EXPECT_EQ(bytes(sdRecord(sumsOf({7, 8, 9})), 17, 33), "     ( 3 files )");

  for (const SummarySums& few : {sumsOf({1}), sumsOf({1, 2})}) {
    const RecordBytes blank = sdRecord(few);
    EXPECT_EQ(bytes(blank, 0, 117), std::string(117, ' '));
    EXPECT_EQ(bytes(blank, 117, 128), std::string(11, '\0'));
  }
}

TEST(SummaryRecords, AVarianceBelowZeroFromRoundingCountsAsZero) {
  // Three equal values whose squares do not sum exactly in single precision.
  const SummarySums s = sumsOf({1.1f, 1.1f, 1.1f});
  ASSERT_LT((s.sum_sq[0] - s.sum[0] * s.sum[0] / 3.0f) / 2.0f, 0.0f);
  EXPECT_EQ(s.deviations()[0], 0.0f);
  EXPECT_FALSE(std::isnan(unpackSingle(sdRecord(s).data() + 41)));
}

TEST(SummaryRecords, ReadBackGivesTheFieldsAndValues) {
  const RecordBytes r = meanRecord({"A", "U1", "D1", "D2"}, sumsOf({2.0f, 4.0f}));
  const SummaryLine line = readSummaryRecord(r);
  EXPECT_EQ(line.name, "A                ");
  EXPECT_EQ(line.unitno, "U1      ");
  EXPECT_EQ(line.first_date, "D1      ");
  EXPECT_EQ(line.last_date, "D2      ");
  EXPECT_EQ(line.values[0], 3.0f);
  EXPECT_EQ(line.values[14], 60.0f);
}

}  // namespace
}  // namespace kv
