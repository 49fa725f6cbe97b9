// The summary printouts' pages, widths and statistics, on the renderers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvida/reports/summary_reports.h"

namespace kv {
namespace {

// The printout as text, a form feed as "<FF>" and the other controls as "<..>".
std::string readable(const Printout& items) {
  std::string out;
  for (const PrintItem& item : items) {
    if (!item.control)
      out += item.text;
    else
      out += *item.control == PrinterControl::FormFeed ? "<FF>" : "<..>";
  }
  return out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    out.push_back(text.substr(from, at - from));
  out.push_back(text.substr(from));
  return out;
}

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

PatientRecord numbered(int i) {
  PatientRecord r;
  r.name = "P" + std::to_string(i);
  r.n_wk = 3, r.wt2 = 70, r.wt3 = 72, r.td_mean = 240, r.t_intrvl = 2640, r.qb = 300;
  r.kd = 200, r.kd_est = 201, r.bun1 = .8f, r.bun2 = .3f, r.bun3 = .75f, r.tac = .5f;
  r.pre_mean = .78f, r.g = 8, r.vd = 40000, r.v_est = 42000, r.tac_trgt = .55f;
  r.pre_trgt = .85f, r.t_trgt = 248;
  return r;
}

std::vector<PatientRecord> patients(int n) {
  std::vector<PatientRecord> out;
  for (int i = 1; i <= n; ++i) out.push_back(numbered(i));
  return out;
}

const std::string kDate = "01-02-1993";

// A new page, with the whole heading, before every 25th patient.
TEST(CompleteSummaryPrintout, PageBreakBeforeEvery25thPatient) {
  struct Case {
    int patients;
    int form_feeds;  // the page breaks and the one at the end
  };
  for (const Case c : {Case{24, 1}, Case{25, 2}, Case{49, 2}, Case{50, 3}, Case{150, 7}}) {
    const std::string text = readable(
        completeSummaryPrintout(patients(c.patients), SamplingOrder::kPrePostPre, "T", kDate));
    EXPECT_EQ(count(text, "<FF>"), c.form_feeds) << c.patients;
  }
  const std::string text =
      readable(completeSummaryPrintout(patients(25), SamplingOrder::kPrePostPre, "WARD", kDate));
  const std::string second_page = text.substr(text.find("<FF>") + 4);
  const std::vector<std::string> rows = lines(second_page);
  ASSERT_GE(rows.size(), 10u);
  EXPECT_EQ(rows[0], std::string(64, ' ') + "WARD");
  EXPECT_EQ(rows[1], std::string(62, ' ') + kDate);
  EXPECT_EQ(rows[2], "");
  EXPECT_EQ(rows[3], "");
  EXPECT_EQ(rows[4].substr(0, 14), " PATIENT NAME ");
  EXPECT_EQ(rows[5].substr(28, 4), "DATE");
  EXPECT_EQ(rows[6], "");
  EXPECT_EQ(rows[7], "");
  EXPECT_EQ(rows[8].substr(0, 4), "P25 ");
  // The 24th patient is the last one of the first page, with its empty line.
  EXPECT_NE(text.find("P24 "), std::string::npos);
  EXPECT_LT(text.find("P24 "), text.find("<FF>"));
}

// Blanks before the title: 66 less half its length, a half rounded up, and
// none for a title wider than the page (printed whole).
TEST(CompleteSummaryPrintout, TitleCentring) {
  struct Case {
    std::size_t length;
    int indent;
  };
  for (const Case c : {Case{0, 66}, Case{1, 66}, Case{2, 65}, Case{15, 59}, Case{131, 1},
                       Case{132, 0}, Case{133, 0}, Case{200, 0}}) {
    const std::string title(c.length, 'T');
    EXPECT_EQ(titleIndent(title), c.indent) << c.length;
    const std::string first = lines(readable(
        completeSummaryPrintout(patients(1), SamplingOrder::kPrePostPre, title, kDate)))[0];
    EXPECT_EQ(first, "<..><..>" + std::string(static_cast<std::size_t>(c.indent), ' ') + title)
        << c.length;
  }
}

// A 17-character name: 16 characters in the complete summary, all 17 and
// two blanks in the short one.
TEST(SummaryPrintouts, SeventeenCharacterName) {
  PatientRecord r = numbered(1);
  r.name = "ABCDEFGHIJKLMNOPQ";
  const std::string complete =
      readable(completeSummaryPrintout({r}, SamplingOrder::kPrePostPre, "", kDate));
  EXPECT_NE(complete.find("\r\nABCDEFGHIJKLMNOP         "), std::string::npos);
  EXPECT_EQ(complete.find("ABCDEFGHIJKLMNOPQ"), std::string::npos);
  for (ShortSummaryCopy copy : {ShortSummaryCopy::Screen, ShortSummaryCopy::Printed})
    EXPECT_EQ(shortSummaryRow(copy, r).substr(0, 22), "ABCDEFGHIJKLMNOPQ     ");
}

// The ideal time of a study whose residual clearance alone reaches the
// target is no dialysis at all: 0 hours 0 minutes, marked, so the 0 never
// stands unexplained; its targets stay out of the means, its other values not.
TEST(SummaryPrintouts, FlaggedTargetsAreMarkedAndStayOutOfTheMeans) {
  PatientRecord flagged = numbered(1);
  flagged.kr = 4;
  flagged.t_trgt = -95;
  EXPECT_EQ(shortSummaryRow(ShortSummaryCopy::Printed, flagged).substr(61), " 0 hrs  0 min*");
  EXPECT_EQ(shortSummaryRow(ShortSummaryCopy::Printed, numbered(2)).substr(61), " 4 hrs  8 min");
  PatientRecord other = numbered(2);
  other.t_trgt = 300;
  other.kr = 2;
  const std::vector<std::string> rows = lines(
      readable(completeSummaryPrintout({flagged, other}, SamplingOrder::kPrePostPre, "", kDate)));
  EXPECT_EQ(rows[8].substr(0, 17), "P1              *");
  EXPECT_EQ(rows[8].substr(120, 13), " 55  85  0.0 ") << "shown, a negative time as 0";
  EXPECT_EQ(rows[10].substr(16, 1), " ");
  const std::string mean = rows[13];
  ASSERT_EQ(mean.substr(0, 13), "  MEAN VALUES");
  EXPECT_EQ(mean.substr(128, 5), " 5.0 ");  // the other's 5 hours alone
  EXPECT_EQ(mean.substr(68, 4), " 3.0");    // KR: both, (4 + 2) / 2
  EXPECT_EQ(rows.back(), std::string(kFlaggedFootnote) + "<FF>");

  // Each other flag, and a midweek target below the time-averaged one.
  PatientRecord cases[] = {numbered(3), numbered(4), numbered(5), numbered(6)};
  cases[0].t_trgt = 3400;                      // longer than the cycle
  cases[1].t_trgt = 0, cases[1].pre_trgt = 0;  // the targets alone failed
  cases[2].t_trgt = -20, cases[2].kr = 0;      // implausible BUN values
  cases[3].pre_trgt = .40f;                    // below TAC-trgt
  for (const PatientRecord& r : cases) {
    EXPECT_TRUE(shortSummaryRow(ShortSummaryCopy::Screen, r).ends_with("min*")) << r.name;
    const std::vector<std::string> one =
        lines(readable(completeSummaryPrintout({r}, SamplingOrder::kPrePostPre, "", kDate)));
    EXPECT_EQ(one[8].substr(16, 1), "*") << r.name;
    // Shown as stored, but no mean of them.
    EXPECT_EQ(one[11].substr(120, 13), std::string(13, ' ')) << r.name;
  }
  EXPECT_EQ(
      lines(readable(completeSummaryPrintout({cases[0]}, SamplingOrder::kPrePostPre, "", kDate)))[8]
          .substr(128, 5),
      "56.7 ")
      << "longer than the cycle: as stored";
  EXPECT_EQ(
      lines(readable(completeSummaryPrintout({cases[3]}, SamplingOrder::kPrePostPre, "", kDate)))[8]
          .substr(124, 4),
      " -- ")
      << "a midweek target below the time-averaged one";
}

// A study the model refused prints a word, not zeros, and enters no mean
// with its results; its measured values still count.
TEST(SummaryPrintouts, RefusedStudyIsNotCalculatedAnywhere) {
  PatientRecord refused = numbered(1);
  refused.tac_trgt = refused.pre_trgt = refused.pre_mean = refused.tac = refused.g = 0;
  refused.vd = 0, refused.t_trgt = 0, refused.kd_est = 0;
  refused.bun1 = .9f;
  EXPECT_EQ(shortSummaryRow(ShortSummaryCopy::Screen, refused).substr(63), "NOT CALCULATED");
  EXPECT_EQ(shortSummaryRow(ShortSummaryCopy::Printed, refused).substr(61), "NOT CALCULATED");
  const std::vector<std::string> rows = lines(readable(
      completeSummaryPrintout({refused, numbered(2)}, SamplingOrder::kPrePostPre, "", kDate)));
  EXPECT_EQ(rows[8].substr(77, 4), "    ") << "no effective clearance";
  EXPECT_EQ(rows[8].substr(81, 4), "  90") << "the measured BUN";
  EXPECT_EQ(rows[8].substr(96, 15), " NOT CALCULATED");
  const std::string mean = rows[13].substr(0, rows[13].size() - 4);  // the form feed behind it
  ASSERT_EQ(mean.substr(0, 13), "  MEAN VALUES");
  EXPECT_EQ(mean.substr(81, 4), "  85") << "(90 + 80) / 2";
  EXPECT_EQ(mean.substr(96, 4), "  50") << "TAC of the other alone";
  EXPECT_EQ(mean.substr(128, 4), " 4.1") << "its 248 minutes alone";
  EXPECT_EQ(rows.back(), mean + "<FF>") << "no footnote: the row says what it is";
}

// Where the short copy breaks its page: before the 50th row only.
TEST(ShortSummaryPrintout, OneFormFeedBeforeThe50thRow) {
  struct Case {
    int patients;
    int form_feeds;
  };
  for (const Case c : {Case{1, 1}, Case{49, 1}, Case{50, 2}, Case{120, 2}, Case{150, 2}}) {
    const std::string text = readable(shortSummaryPrintout(patients(c.patients), kDate));
    EXPECT_EQ(count(text, "<FF>"), c.form_feeds) << c.patients;
    EXPECT_EQ(text.substr(text.size() - 4), "<FF>") << c.patients;
  }
  const std::vector<std::string> rows = lines(readable(shortSummaryPrintout(patients(120), kDate)));
  // Seven heading rows, then P1 ... P49; the 50th row comes right after
  // the form feed, with no heading.
  EXPECT_EQ(rows[7].substr(0, 3), "P1 ");
  EXPECT_EQ(rows[55].substr(0, 4), "P49 ");
  EXPECT_EQ(rows[56].substr(0, 8), "<FF>P50 ");
  EXPECT_EQ(rows[126].substr(0, 5), "P120 ");
  EXPECT_EQ(rows[127], "<FF>");
}

// A study whose model failed (zero VD) leaves its results blank, one with
// zero Wt-2 the two volume percentages; their means and SDs are over the
// others, and no division by zero stops the report.
TEST(CompleteSummaryPrintout, ZeroVolumeOrWeightLeavesItsColumnsBlank) {
  std::vector<PatientRecord> three = patients(3);
  three[1].vd = 0;
  three[1].g = 0;
  three[2].wt2 = 0;
  three[2].v_est = 35000;
  const std::vector<std::string> rows =
      lines(readable(completeSummaryPrintout(three, SamplingOrder::kPrePostPre, "", kDate)));
  // Columns 15 to 17 stand at characters 107-111, 113-115 and 117-119.
  const auto columns = [](const std::string& row) { return row.substr(106, 13); };
  EXPECT_EQ(columns(rows[8]), " 1.26  57  60");
  EXPECT_EQ(rows[10].substr(96, 15), " NOT CALCULATED");  // VD 0: refused, no result
  EXPECT_EQ(columns(rows[12]), " 1.26        ");          // Wt-2 0: no percentages
  const std::string mean = rows[15], sd = rows[16];
  EXPECT_EQ(mean.substr(0, 13), "  MEAN VALUES");
  EXPECT_EQ(columns(mean), " 1.26  57  60");  // PCR over two, VD % over one, VD-est % over two
  EXPECT_EQ(sd.substr(0, 5), "   SD");
  EXPECT_EQ(columns(sd), " 0.00       0");
  // With a single value a column has no SD.
  three[0].wt2 = 0;
  EXPECT_EQ(
      columns(lines(readable(completeSummaryPrintout(three, SamplingOrder::kPrePostPre, "", kDate)))
                  .back()),
      " 0.00        ");
  // Wt-2 itself is 0 in the third row and enters its column as 0.
  EXPECT_EQ(mean.substr(46, 3), " 47");
}

// Equal values leave the SD at 0 even when rounding makes the sum of
// squares fall a little short of sum² / n.
TEST(CompleteSummaryPrintout, SdOfEqualValuesIsZero) {
  std::vector<PatientRecord> same(7, numbered(1));
  for (PatientRecord& r : same) r.kr = 1.1f, r.wt3 = 71.3f, r.bun1 = .77f;
  const std::string sd =
      lines(readable(completeSummaryPrintout(same, SamplingOrder::kPrePostPre, "", kDate))).back();
  EXPECT_EQ(
      sd,
      "   SD                                     0.0   0  0.0  0.0   0    0 0.0   0   0    0    0"
      "    0    0    0  0.00   0   0   0   0  0.0 <FF>");
}

}  // namespace
}  // namespace kv
