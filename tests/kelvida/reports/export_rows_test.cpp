// The rows of the comma-separated export, written by hand from the column
// table: names, units, the empty row, and one row per study.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvida/reports/export_rows.h"
#include "support/worked_example.h"

namespace kv {
namespace {

// The items of a row whose texts hold no comma, without the row end.
std::vector<std::string> items(const std::string& row) {
  EXPECT_EQ(row.substr(row.size() - 2), "\r\n");
  std::vector<std::string> out;
  std::string item;
  for (char c : row.substr(0, row.size() - 2)) {
    if (c == ',') {
      out.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  out.push_back(item);
  return out;
}

TEST(ExportRows, HeaderRows) {
  EXPECT_EQ(
      exportHeaderRows(),
      "\"Name\",\"Unitno\",\"Date\",\"Dialyzer\",\"#/wk\",\"T-dial\",\"Td-mean\",\"T-intrvl\","
      "\"QB\",\"QD\",\"KD\",\"KR\",\"BUN-1\",\"BUN-2\",\"BUN-3\",\"Wt-1\",\"Wt-2\",\"Wt-3\","
      "\"TAC\",\"Pre-mean\",\"VD\",\"G\",\"PCR\",\"V-est\",\"PCR-est\",\"KD-est\",\"TAC-trgt\","
      "\"Pre-trgt\",\"T-trgt\"\r\n"
      "\" \",\" \",\" \",\" \",\" \",\"hours\",\"hours\",\"hours\",\"ml/min\",\"ml/min\","
      "\"ml/min\",\"ml/min\",\"mg/dl\",\"mg/dl\",\"mg/dl\",\"kg\",\"kg\",\"kg\",\"mg/dl\","
      "\"mg/dl\",\"liters\",\"mg/min\",\"g/kg/day\",\"liters\",\"g/kg/day\",\"ml/min\","
      "\"mg/dl\",\"mg/dl\",\"hrs\"\r\n"
      "\"\"\r\n");
}

// Columns counted from 1 as in the column table.
struct Item {
  int column;
  std::string text;
};

TEST(ExportRows, WorkedExampleItems) {
  PatientRecord r = test::workedExample();
  r.name = "DOE";
  r.unitno = "1";
  r.qb = 300;
  r.vd = 41870;
  r.g = 7.71f;
  r.v_est = 42000;
  r.t_trgt = 2640;
  const std::vector<std::string> row = items(exportRow(r, SamplingOrder::kPrePostPre));
  ASSERT_EQ(row.size(), 29u);
  const Item expected[] = {
      {1, "\"DOE              \""},
      {2, "\"1       \""},
      {3, "\"        \""},
      {5, " 3 "},
      {6, " 4 "},
      {8, " 44 "},
      {9, " 300 "},
      {12, " 0 "},
      {13, " 80 "},
      {14, " 30 "},
      {15, " 75 "},
      {16, " 72 "},
      {17, " 70 "},
      {21, " 41.9 "},
      {22, " 7.71 "},
      {23, "1.17"},
      {24, " 42 "},
      {29, " 44 "},
  };
  for (const Item& e : expected) EXPECT_EQ(row[e.column - 1], e.text) << "column " << e.column;
}

TEST(ExportRows, VolumesAndRatesAtTheirEdges) {
  struct Case {
    float vd, g;
    int16_t minutes;
    std::string vd_item, pcr_item, hours_item;
  };
  const Case cases[] = {
      {0, 5, 255, " 0 ", " 0 ", " 4.25 "},        // a failed model: no division
      {1, 5, 1, " 0 ", " 0 ", " .02 "},           // 1 ml is still no volume
      {5000, 100, 30, " 5 ", "%108.63", " .5 "},  // too wide for "#.##"
      {-200, 5, -60, "-.2 ", " 0 ", "-1 "},
  };
  for (const Case& c : cases) {
    PatientRecord r;
    r.vd = c.vd;
    r.g = c.g;
    r.t_dial = c.minutes;
    const std::vector<std::string> row = items(exportRow(r, SamplingOrder::kPrePostPre));
    EXPECT_EQ(row[20], c.vd_item) << c.vd;
    EXPECT_EQ(row[22], c.pcr_item) << c.vd;
    EXPECT_EQ(row[5], c.hours_item) << c.minutes;
  }
}

TEST(ExportRows, FileNameBesideThePatientFile) {
  EXPECT_EQ(exportFileName("EXAMPLE.BAB"), "EXAMPLE.ASC");
  EXPECT_EQ(exportFileName("A.ABA"), "A.ASC");
}

}  // namespace
}  // namespace kv
