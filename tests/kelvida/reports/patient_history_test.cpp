// The history of a patient: its studies once each and by date, what a
// patient file's bytes give when they are damaged, the page's rows and
// marks, where the pages break, and the CSV rows.
#include "kelvida/reports/patient_history.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "kelvida/reports/history_studies.h"
#include "model/adequacy.h"
#include "print/printed_pages.h"
#include "text/numtext.h"

namespace kv::test {
namespace {

// Builds a history by adding the studies in the given order and then sorting. Name and unit come
// from the first study, so the list must not be empty: front() of an empty vector is undefined.
// The file name is fixed and has nothing to do with the studies.
PatientHistory historyOf(const std::vector<PatientRecord>& studies) {
  PatientHistory h;
  h.name = studies.front().name;
  h.unitno = studies.front().unitno;
  h.files = {"SMITH.BAB"};
  for (const PatientRecord& r : studies) addStudy(h, r, SamplingOrder::kPrePostPre);
  orderByDate(h);
  return h;
}

// Gives the dates as the records hold them, in the history's order, so one comparison checks the
// order, the count and unreadable dates together.
std::vector<std::string> datesOf(const PatientHistory& h) {
  std::vector<std::string> dates;
  for (const HistoryStudy& s : h.studies) dates.push_back(s.record.date);
  return dates;
}

// The printed text of a printout, lines without their CR LF.
std::vector<std::string> printedLines(const Printout& items) {
  // A line is kept only when its line feed comes. Text after the last line feed is dropped, so
  // what stands there never counts as a line.
  std::vector<std::string> lines;
  std::string text = plainText(items), line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  return lines;
}

// Gives the first line that begins with the date, or an empty string when none does. With several
// patients in one printout a date they share finds the earlier row.
std::string rowOf(const std::vector<std::string>& lines, const std::string& date) {
  for (const std::string& l : lines)
    if (l.starts_with(date)) return l;
  return "";
}

TEST(PatientHistory, StudiesOnceEachByDateTheTwoDigitYearAsTheCsvReadsIt) {
  PatientRecord a = historyStudy(1), b = historyStudy(2), c = historyStudy(3);
  a.date = "12/01/99";  // 1999
  b.date = "01/05/00";  // 2000
  c.date = "06/30/29";  // 2029, the last year read as 20xx
  PatientRecord d = historyStudy(4);
  d.date = "07/01/30";  // 1930
  PatientRecord bad = historyStudy(5);
  bad.date = "13/45/26";  // no date
  PatientRecord again = b;
  again.qb = 350;  // the same study read later: this copy stands
  PatientRecord other_unit = b;
  other_unit.unitno = "U999";  // same date, another patient's study
  // Seven studies go in and six come out. The copy with Qb 350 follows b, so it must replace b and
  // not be dropped as a duplicate; the study of U999 has the same date and still stays apart.
  const PatientHistory h = historyOf({c, bad, a, b, d, again, other_unit});
  EXPECT_EQ(datesOf(h), (std::vector<std::string>{"07/01/30", "12/01/99", "01/05/00", "01/05/00",
                                                  "06/30/29", "13/45/26"}));
  EXPECT_EQ(h.studies[2].record.qb, 350);
  EXPECT_EQ(h.studies[2].record.unitno, "U123");
  EXPECT_EQ(h.studies[3].record.unitno, "U999");
  // An unreadable date has an empty ISO form and still comes last. An empty string compares below
  // "1930-07-01", so ordering by the ISO text alone would put it first.
  EXPECT_EQ(h.studies[5].iso, "");
  EXPECT_EQ(h.studies[0].iso, "1930-07-01");
}

TEST(PatientHistory, DamagedBytesGiveTheStudiesThatReadAndNameTheRest) {
  // Three records of 128 bytes, 384 in all, from which the damaged images are cut.
  const std::string three = historyFile(1, 3);
  PatientRecord undated = historyStudy(4);
  undated.date = "  /  /  ";
  struct Case {
    const char* what;
    std::string image;
    std::vector<std::string> dates;
    bool lost;
    std::vector<std::string> problems;
  };
  // The cut at 300 leaves two whole records and 300 - 256 = 44 bytes of the third. The zeros
  // replace bytes 128 to 255, the second record, and the third is still read from its own place.
  // Only a record left out sets lost: the undated one is kept and merely reported, and an empty
  // image is no problem at all.
  const std::vector<Case> cases = {
      {"whole", three, {"01/05/26", "02/05/26", "03/05/26"}, false, {}},
      {"cut inside a record",
       three.substr(0, 300),
       {"01/05/26", "02/05/26"},
       true,
       {"S.BAB: cut inside record 3 (44 of 128 bytes); that record is left out"}},
      {"zeros where a record was never written",
       three.substr(0, 128) + std::string(128, '\0') + three.substr(256),
       {"01/05/26", "03/05/26"},
       true,
       {"S.BAB: record 2 is damaged and left out"}},
      {"a date that does not read",
       three + recordBytes(undated),
       {"01/05/26", "02/05/26", "03/05/26", "  /  /  "},
       false,
       {"S.BAB: record 4 has a date that does not read (\"  /  /\"); shown last, not charted"}},
      {"empty", "", {}, false, {}},
  };
  for (const Case& c : cases) {
    const FileStudies read = readStudies(c.image, "S.BAB");
    std::vector<std::string> dates;
    for (const PatientRecord& r : read.records) dates.push_back(r.date);
    EXPECT_EQ(dates, c.dates) << c.what;
    EXPECT_EQ(read.lost, c.lost) << c.what;
    EXPECT_EQ(read.problems, c.problems) << c.what;
  }
}

TEST(PatientHistory, TableRowsMarkTheDosesBelowTheirMinimumAndSayWhyARowHasNoResults) {
  std::vector<PatientRecord> studies;
  for (int i = 1; i <= 6; ++i) studies.push_back(historyStudy(i));
  PatientRecord refused = historyStudy(7);
  refused.vd = 0, refused.g = 0;  // the model refused the data: results 0
  refused.tac = 0, refused.pre_mean = 0, refused.t_trgt = 0, refused.tac_trgt = 0;
  studies.push_back(refused);
  PatientRecord long_time = historyStudy(8);
  // At three dialyses a week the cycle is 10080 / 3 = 3360 minutes, so 3400 exceeds it by 40.
  long_time.t_trgt = 3400;  // longer than a third of the week
  studies.push_back(long_time);
  const PatientHistory h = historyOf(studies);
  const std::vector<std::string> lines = printedLines(historyPrintout({h}, "01-02-2027", false));

  for (int i = 1; i <= 6; ++i) {
    const PatientRecord& r = studies[static_cast<size_t>(i - 1)];
    // The expected marks are worked out from the same records with the sampling order that
    // historyOf uses; another order here could give other indices than the table's. The mark is
    // decided on the unrounded index, not on the printed digits.
    const AdequacyIndices a = adequacyIndices(r, SamplingOrder::kPrePostPre);
    const std::string row = rowOf(lines, r.date);
    ASSERT_FALSE(row.empty()) << r.date;
    const std::string sp = picture("#.##", *a.sp_ktv), urr = picture("##.#", *a.urr);
    // Marked exactly when below 1.2 and 65 %: three dialyses a week.
    EXPECT_NE(row.find(" " + sp + (*a.sp_ktv < 1.2 ? "*" : " ")), std::string::npos) << row;
    EXPECT_NE(row.find(" " + urr + (*a.urr < 65 ? "*" : " ")), std::string::npos) << row;
    EXPECT_TRUE(row.starts_with(r.date + "  3  4:00 CA-150      200    0.0    80")) << row;
    EXPECT_NE(row.find(picture("###", r.tac * 100)), std::string::npos) << row;
  }
  // The measured values stand, the results do not.
  const std::string refused_row = rowOf(lines, refused.date);
  EXPECT_NE(refused_row.find("CA-150"), std::string::npos) << refused_row;
  EXPECT_TRUE(refused_row.ends_with("NOT CALCULATED - RE-EXAMINE ENTERED DATA")) << refused_row;
  // A flagged study carries its flag on the line under its row.
  const auto flagged = std::find(lines.begin(), lines.end(), rowOf(lines, long_time.date));
  ASSERT_NE(flagged + 1, lines.end());
  EXPECT_EQ(*(flagged + 1), "          TARGET TIME LONGER THAN THE DIALYSIS CYCLE");
  // Some of the six are marked and some not, so both ways were seen.
  int marked = 0;
  // A star anywhere in the row counts, whichever of the two doses it belongs to, and a row adds at
  // most 1.
  for (int i = 1; i <= 6; ++i)
    marked += rowOf(lines, studies[i - 1].date).find('*') != std::string::npos;
  EXPECT_GT(marked, 0);
  EXPECT_LT(marked, 6);
}

TEST(PatientHistory, HeadingNamesThePatientItsStudiesFilesAndTroubles) {
  // Given out of order, so FIRST and LAST in the heading are right only if they follow the sorted
  // studies.
  PatientHistory h = historyOf({historyStudy(3), historyStudy(1), historyStudy(2)});
  h.files = {"C:\\DATA\\SMITH.BAB", "C:\\DATA\\MARCH.BAB"};
  h.notes = {"C:\\DATA\\SMITH.BAB: record 4 is damaged and left out"};
  const std::vector<std::string> lines = printedLines(historyPrintout({h}, "01-02-2027", false));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_NE(lines[0].find("KELVIDA PATIENT HISTORY"), std::string::npos);
  // The title has 23 characters: (132 - 23) / 2 = 54.5, and the half blank is dropped.
  EXPECT_EQ(lines[0], std::string(54, ' ') + "KELVIDA PATIENT HISTORY");
  EXPECT_TRUE(lines[1].starts_with(
      "PATIENT: SMITH, JOHN    UNIT #: U123    STUDIES: 3    FIRST: 01/05/26    LAST: 03/05/26"))
      << lines[1];
  EXPECT_TRUE(lines[1].ends_with("PRINTED: 01-02-2027"));
  // The print date ends exactly at the right edge, so the gap before it has to shrink as the
  // patient's part grows.
  EXPECT_EQ(lines[1].size(), 132u);
  EXPECT_EQ(lines[2], "FILES: C:\\DATA\\SMITH.BAB, C:\\DATA\\MARCH.BAB");
  EXPECT_EQ(lines[3], "NOTE: C:\\DATA\\SMITH.BAB: record 4 is damaged and left out");
  for (const std::string& l : lines) EXPECT_LE(l.size(), 132u) << l;

  // A month's files by the dozen and a long note stay inside the page's
  // 132 characters, each file and word whole on the lines they take.
  h.files.clear();
  // The list comes to over 490 characters, and a line holds 125 after its seven-character margin,
  // so it needs at least four lines.
  for (int i = 1; i <= 24; ++i) h.files.push_back("C:\\WARD\\MONTH" + std::to_string(i) + ".BAB");
  // The first line can take "XXX:" and the 40 y, 45 characters, but not another 101. The z word
  // therefore moves down whole, and "end" fits behind it.
  h.notes = {std::string(3, 'X') + ": " + std::string(40, 'y') + " " + std::string(100, 'z') +
             " end"};
  const std::vector<std::string> many = printedLines(historyPrintout({h}, "01-02-2027", false));
  std::string files, note;
  for (const std::string& l : many) {
    EXPECT_LE(l.size(), 132u) << l;
    // The label and the blank margin of a continuation line are both seven characters, so
    // substr(7) strips either. Once the note has begun, no line is taken for a file line.
    if (l.starts_with("FILES: ") || (l.starts_with("       C:") && note.empty()))
      files += l.substr(7) + " ";
    // The note's margin is six. A character right after it tells wrapped note text from lines
    // indented deeper, and the size is tested first so that l[6] exists.
    if (l.starts_with("NOTE: ") ||
        (!note.empty() && l.starts_with("      ") && l.size() > 6 && l[6] != ' '))
      note += l.substr(6) + " ";
  }
  // A name split over two lines would have a blank inside after the joining and would not be
  // found.
  for (int i = 1; i <= 24; ++i)
    EXPECT_NE(files.find("C:\\WARD\\MONTH" + std::to_string(i) + ".BAB" + (i < 24 ? ", " : " ")),
              std::string::npos)
        << i << ": " << files;
  EXPECT_EQ(note,
            "XXX: " + std::string(40, 'y') + " " + std::string(100, 'z').substr(0, 126) + " end ");
}

// Pages as the printer lays them out: charts only where asked, compressed
// print, and a patient with many studies going on to a second page with
// its heading again; every row printed once.
TEST(PatientHistory, PagesBreakWhereTheRowsRunFullAndChartsComeOnlyWhenAsked) {
  struct Case {
    int studies;
    bool charts;
    int pages;
  };
  // Charts take room from the rows: 26 studies with charts already need a second page, while 50
  // without them fit on one.
  for (const Case c :
       {Case{1, true, 1}, Case{2, true, 1}, Case{24, true, 1}, Case{26, true, 2}, Case{60, true, 2},
        Case{60, false, 2}, Case{50, false, 1}, Case{120, false, 3}}) {
    std::vector<PatientRecord> studies;
    for (int i = 1; i <= c.studies; ++i) studies.push_back(historyStudy(i));
    const Printout items =
        historyPrintout({historyOf(studies), historyOf({historyStudy(1)})}, "01-02-2027", c.charts);
    EXPECT_EQ(items.front(), PrintItem::ofControl(PrinterControl::CompressedPrint));
    const std::vector<PrintedPage> pages = printedPages(items);
    // The second patient has one study and starts a page of its own, hence the one page more.
    ASSERT_EQ(static_cast<int>(pages.size()), c.pages + 1) << c.studies << " " << c.charts;
    int charts = 0;
    for (const PrintedPage& p : pages) {
      charts += static_cast<int>(p.charts.size());
      EXPECT_LE(p.lines.back().row, 60);
    }
    // One chart panel for each of the two patients, also where the first goes on to a second page:
    // the panel is not repeated there.
    EXPECT_EQ(charts, c.charts ? 2 : 0);
    if (c.charts) {
      // The panel on the first page holds all the studies, including those whose rows stand on
      // later pages.
      EXPECT_EQ(pages[0].charts[0].panel->x.size(), static_cast<size_t>(c.studies));
      EXPECT_EQ(pages[0].charts[0].panel->charts.size(), 6u);
    }
    const std::vector<std::string> lines = printedLines(items);
    // The first date is expected twice because the second patient has that study too.
    for (int i = 1; i <= c.studies; ++i)
      EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                              [&](const std::string& l) { return l.starts_with(monthDate(i)); }),
                i == 1 ? 2 : 1)
          << monthDate(i);
    // A third page does not add to this count, as its heading cannot end in "PAGE 2".
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.ends_with("CONTINUED, PAGE 2"); }),
              c.pages >= 2 ? 1 : 0);
  }
}

TEST(PatientHistory, ChartsLeaveAGapForARefusedStudyAndOmitAnUndatedOne) {
  PatientRecord refused = historyStudy(2);
  refused.vd = 0, refused.g = 0;
  PatientRecord undated = historyStudy(4);
  undated.date = "99/99/99";
  const Printout items =
      historyPrintout({historyOf({historyStudy(1), refused, historyStudy(3), undated})}, "x", true);
  const auto chart = std::find_if(items.begin(), items.end(),
                                  [](const PrintItem& i) { return i.chart != nullptr; });
  ASSERT_NE(chart, items.end());
  const ChartPanel& panel = *chart->chart;
  // Four studies give three places on the axis: the undated one has none, while the refused one
  // keeps its date and lacks only its values.
  ASSERT_EQ(panel.x.size(), 3u);
  EXPECT_EQ(panel.x[1] - panel.x[0], 31);  // January 5th to February 5th
  EXPECT_LT(panel.x_low, panel.x[0]);
  EXPECT_GT(panel.x_high, panel.x[2]);
  for (const Chart& c : panel.charts) {
    for (const ChartSeries& s : c.series) {
      if (s.label == "with KR") continue;  // not computed yet
      ASSERT_EQ(s.y.size(), 3u) << c.title;
      // The values are tested for presence, not size: a gap is a missing value, and a 0 drawn in
      // its place would fail here.
      EXPECT_TRUE(s.y[0] && s.y[2]) << c.title << " " << s.label;
      EXPECT_FALSE(s.y[1]) << c.title << " " << s.label;
    }
  }
  // The charts are picked by position, so a change in their order within the panel has to be
  // followed here.
  EXPECT_EQ(panel.charts[0].thresholds, (std::vector<ChartThreshold>{{1.2, 1.2}, {1.4, 1.4}}));
  EXPECT_EQ(panel.charts[3].thresholds, (std::vector<ChartThreshold>{{0.8, 1.4}}));
  // Ticks name the months the studies lie in.
  std::vector<std::string> labels;
  for (const ChartTick& t : panel.x_ticks) labels.push_back(t.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"JAN 26", "FEB 26", "MAR 26"}));
}

TEST(PatientHistory, CsvHasOneRowPerStudyWithNameAndUnitQuotedWhereNeeded) {
  PatientRecord refused = historyStudy(2);
  refused.vd = 0, refused.g = 0;
  PatientHistory smith = historyOf({historyStudy(1), refused});
  PatientHistory jones = historyOf({historyStudy(3, "JONES \"JJ\"", "U7")});
  const std::string csv = historyCsv({smith, jones});
  std::vector<std::string> rows;
  size_t at = 0;
  while (at < csv.size()) {
    const size_t end = csv.find("\r\n", at);
    // The last row must end in CR LF too. The check also ends the loop: npos + 2 wraps round to 1,
    // and the search would start over.
    ASSERT_NE(end, std::string::npos);
    rows.push_back(csv.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_TRUE(rows[0].starts_with("Name,Unitno,Date,Date [ISO],Status,#/wk,")) << rows[0];
  const AdequacyIndices a = adequacyIndices(smith.studies[0].record, SamplingOrder::kPrePostPre);
  char sp[32];
  std::snprintf(sp, sizeof sp, "%.6g", *a.sp_ktv);
  EXPECT_TRUE(
      rows[1].starts_with("\"SMITH, JOHN\",U123,01/05/26,2026-01-05,CALCULATED,3,240,CA-150,"))
      << rows[1];
  EXPECT_NE(rows[1].find("," + std::string(sp) + ","), std::string::npos) << rows[1];
  // A refused study: its measurements, empty results.
  EXPECT_TRUE(rows[2].starts_with(
      "\"SMITH, JOHN\",U123,02/05/26,2026-02-05,RE-EXAMINE ENTERED DATA FOR ERRORS,3,240,"))
      << rows[2];
  // Ten commas at the end mean that the last ten fields are empty, not 0.
  EXPECT_TRUE(rows[2].ends_with(",,,,,,,,,,")) << rows[2];
  // The quotes inside the name are doubled and the whole field is quoted; U7 needs no quotes and
  // gets none.
  EXPECT_TRUE(rows[3].starts_with("\"JONES \"\"JJ\"\"\",U7,03/05/26,")) << rows[3];
  // Counts the commas of the heading, one less than its columns. The row has one more, inside the
  // quoted "SMITH, JOHN".
  const size_t columns = std::count(rows[0].begin(), rows[0].end(), ',');
  EXPECT_EQ(std::count(rows[1].begin(), rows[1].end(), ','),
            static_cast<long>(columns + 1));  // one in the name
}

}  // namespace
}  // namespace kv::test
