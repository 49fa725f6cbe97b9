// One table of studies, one of each kind a unit sees (an adult thrice
// weekly, twice weekly with residual clearance, a child, a refused study and
// each flag of the targets), through every place that shows a study: the
// view/change and prescription screens, the individual page, the short and
// complete summaries and the CSV. What each place must show is worked out
// here from the stored fields with the published formulas, not with the
// program's own functions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kelvida/reports/individual_report.h"
#include "kelvida/reports/studies_csv.h"
#include "kelvida/reports/summary_reports.h"
#include "kelvida/screens/load_file.h"
#include "kelvida/screens/prescription.h"
#include "kelvida/screens/summary_files.h"
#include "kelvida/screens/view_change.h"
#include "kelvida/shell/main_menu.h"
#include "model/forward_study.h"
#include "patient_form_env.h"
#include "records/packed_single.h"

namespace kv::test {
namespace {

std::string format(const char* f, double v) {
  char text[32];
  std::snprintf(text, sizeof text, f, v);
  return text;
}

// A number as the screens print it: no trailing ".0", no 0 before the point.
std::string screenNumber(double v) {
  std::string text = format("%.1f", v);
  if (text.ends_with(".0")) text.resize(text.size() - 2);
  if (text.starts_with("0.")) text.erase(0, 1);
  return text;
}

std::string trimmed(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The single-pool Kt/V of a dialysis of `minutes` from `pre` to `post`
// (mg/dl), `uf` kg removed down to `post_weight` kg (the second-generation
// logarithmic formula of the 2006 guideline).
double spKtV(double pre, double post, double minutes, double uf, double post_weight) {
  const double R = post / pre;
  return -std::log(R - 0.008 * minutes / 60) + (4 - 3.5 * R) * uf / post_weight;
}

struct Study {
  const char* label;
  PatientRecord r;
  const char* words;  // row 25, the comment of the page, the CSV's Status
  bool refused_on_f10 = false;
};

// A midweek target below the time-averaged one describes no dialysis and
// shows as "--". A target search that found nothing stores 0 for it, which
// its own flag explains: that 0 is shown.
bool impossibleMidweekTarget(const PatientRecord& r) {
  return r.vd != 0 && r.pre_trgt != 0 && r.pre_trgt < r.tac_trgt;
}

// The dose the stored targets describe, by hand: T-trgt minutes from Pre-trgt
// down to 2 x TAC-trgt - Pre-trgt, the cycle's average weight change W
// removed down to Wt-2. None for a refused or flagged study, or one whose
// midweek target lies below the time-averaged one.
std::optional<double> predictedSpKtV(const Study& s) {
  const PatientRecord& r = s.r;
  if (r.vd == 0 || std::string(s.words) != "CALCULATED" || impossibleMidweekTarget(r))
    return std::nullopt;
  const double pre = r.pre_trgt * 100.0, post = 2 * r.tac_trgt * 100.0 - pre;
  const double W = ((double(r.wt1) - r.wt2) + (double(r.wt3) - r.wt2)) / 2;
  return spKtV(pre, post, r.t_trgt, W, r.wt2);
}

// "--", or the index with two decimals and '*' when a thrice-weekly
// session's spKt/V is below 1.2.
std::string shownSpKtV(const std::optional<double>& sp, int n_wk) {
  if (!sp) return "--";
  return format("%.2f", *sp) + (n_wk == 3 && *sp < 1.2 ? "*" : "");
}

// What the short and complete summaries mark with '*': a study with results
// whose targets are flagged or whose midweek target is below the TAC target.
bool marked(const Study& s) {
  return s.r.vd != 0 && (std::string(s.words) != "CALCULATED" || impossibleMidweekTarget(s.r));
}

int shownMinutes(const PatientRecord& r) { return r.t_trgt < 0 ? 0 : r.t_trgt; }

bool shortSession(const PatientRecord& r) {
  return r.n_wk == 3 && r.t_trgt > 0 && r.t_trgt < 180 && r.kr < 2;
}

std::vector<Study> studies() {
  PatientRecord adult = calculated(labelled(workedExample(), "ADULT"));
  PatientRecord twice = workedExample();
  twice.n_wk = 2;
  twice.t_intrvl = 4080;
  twice.kr = 3;
  twice = calculated(labelled(twice, "TWICE KR"));
  // A child of 20 kg without residual function on 3 h dialyses.
  const PatientRecord child = calculated(
      labelled(forwardRecord({20, 0.60, 1.2, 100, 0, 3, 180, 0.70, 0.5, 0.6, 2}), "CHILD"));
  // A child of 15 kg with residual clearance 4 ml/min on 2 h dialyses: its
  // residual clearance alone keeps the TAC below the target.
  const PatientRecord residual = calculated(
      labelled(forwardRecord({15, 0.60, 1.0, 60, 4, 3, 120, 0.60, 0.3, 0.4, 2}), "RESIDUAL"));
  // The BUN does not fall: the model refuses it and the record keeps zeros.
  PatientRecord refused = workedExample();
  refused.bun2 = refused.bun1;
  refused.name = "REFUSED";
  clearResults(refused);
  PatientRecord unreachable = adult;
  unreachable.name = "UNREACHABLE";
  unreachable.t_trgt = 0, unreachable.pre_trgt = 0;
  PatientRecord check_bun = adult;
  check_bun.name = "CHECK BUN";
  check_bun.t_trgt = -30;
  PatientRecord cycle = adult;
  cycle.name = "CYCLE";
  cycle.t_trgt = 3400;
  return {
      {"adult thrice weekly", adult, "CALCULATED"},
      {"twice weekly with KR", twice, "CALCULATED"},
      {"a child", child, "CALCULATED"},
      {"refused", refused, "RE-EXAMINE ENTERED DATA FOR ERRORS", true},
      {"targets not reachable", unreachable, "NO IDEAL TIME: TARGET NOT REACHABLE, RESULTS KEPT"},
      {"negative time, KR 0", check_bun, "NO IDEAL TIME: CHECK THE BUN VALUES, RESULTS KEPT"},
      {"residual clearance reaches the target", residual,
       "RESIDUAL CLEARANCE ALONE REACHES THE TARGET"},
      {"time longer than the cycle", cycle, "TARGET TIME LONGER THAN THE DIALYSIS CYCLE"},
  };
}

struct StudyStatesTest : PatientFormEnv {
  std::vector<Study> table = studies();
  std::vector<PatientRecord> records() const {
    std::vector<PatientRecord> out;
    for (const Study& s : table) out.push_back(s.r);
    return out;
  }
};

// The studies are what the table says they are before anything is read.
TEST_F(StudyStatesTest, TheTableHoldsEachKindOfStudy) {
  const Study& child = table[2];
  EXPECT_GT(child.r.vd, 0) << "a child is calculated";
  EXPECT_GT(child.r.t_trgt, 0);
  EXPECT_GE(child.r.pre_trgt, child.r.tac_trgt);
  const Study& residual = table[6];
  EXPECT_LT(residual.r.t_trgt, 0);
  EXPECT_TRUE(impossibleMidweekTarget(residual.r)) << "the midweek target shows as --";
  EXPECT_EQ(table[3].r.vd, 0);
}

// View/change: the ideal time TB on row 8 (a negative time as 0), the
// predicted spKt/V at it on row 9, stdKt/V with KR on row 15 the one without
// it on row 12 plus 10080 x KR / VD ("--" without a volume: the measured
// index without KR needs none), and the state's words on row 25.
TEST_F(StudyStatesTest, ViewChangeRows) {
  open(records());
  std::size_t seen = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i > 0) env.press("<pgdn>");
    const Study& s = table[i];
    env.then([&s, &seen](const Screen& screen) {
      SCOPED_TRACE(s.label);
      ++seen;
      const std::string words = std::string(s.words) == "CALCULATED" ? "" : s.words;
      EXPECT_EQ(screen.rowText(25), words + std::string(80 - words.size(), ' '));
      EXPECT_EQ(screen.rowText(8).substr(59, 5), format("%5.2f", shownMinutes(s.r) / 60.0));
      EXPECT_EQ(trimmed(screen.rowText(9).substr(68, 6)), shownSpKtV(predictedSpKtV(s), s.r.n_wk))
          << screen.rowText(9);
      const std::string no_kr = trimmed(screen.rowText(12).substr(68, 6));
      const std::string with_kr = trimmed(screen.rowText(15).substr(68, 6));
      if (s.r.vd == 0) {
        EXPECT_EQ(with_kr, "--");
      } else {
        EXPECT_NEAR(std::stod(with_kr), std::stod(no_kr) + 10080 * s.r.kr / s.r.vd, 0.011)
            << no_kr << " " << with_kr;
      }
    });
  }
  env.press("<esc>");
  run(viewChangeScreen);
  EXPECT_EQ(seen, table.size());
}

// The prescription screen after F10: the trial's time and midweek BUN on
// rows 18 and 19 and the dose of that time on row 20, worked out from the
// targets of the stored prescription. A flag typed into the record by hand
// is gone once F10 calculates again; the refused study is refused again.
TEST_F(StudyStatesTest, PrescriptionRowsAfterF10) {
  const Study& adult = table[0];
  for (const Study& s : table) {
    SCOPED_TRACE(s.label);
    open({s.r});
    // A flag of the table's own making recalculates as the adult it was made from.
    const bool made_by_hand = std::string(s.r.name) == "UNREACHABLE" ||
                              std::string(s.r.name) == "CHECK BUN" ||
                              std::string(s.r.name) == "CYCLE";
    const Study& trial = made_by_hand ? adult : s;
    bool seen = false;
    env.press("<F10>").then([&](const Screen& screen) {
      seen = true;
      if (s.refused_on_f10) {
        EXPECT_EQ(screen.rowText(24).substr(0, 50),
                  "RE-EXAMINE ENTERED DATA FOR ERRORS, PRESS 'RETURN'");
        return;
      }
      EXPECT_EQ(trimmed(screen.rowText(18).substr(35, 8)),
                screenNumber(std::round(shownMinutes(trial.r) / 6.0) / 10));
      EXPECT_EQ(trimmed(screen.rowText(19).substr(35, 8)),
                impossibleMidweekTarget(trial.r)
                    ? "--"
                    : std::to_string(std::lround(trial.r.pre_trgt * 100.0)));
      const std::string sp = shownSpKtV(predictedSpKtV(trial), trial.r.n_wk);
      EXPECT_EQ(screen.rowText(20).substr(35, 7 + sp.size() + 1), "spKt/V " + sp + " ")
          << screen.rowText(20);
    });
    // The refusal's Return ends the screen; Esc leaves any other.
    if (s.refused_on_f10)
      env.press("<ret>");
    else
      env.press("<esc>");
    run(prescriptionScreen);
    EXPECT_TRUE(seen);
    EXPECT_EQ(env.term.keysLeft(), 0u);
  }
}

std::vector<std::string> pageLines(const PatientRecord& r) {
  TestEnv env(false);
  PrinterRecord p;
  p.form_feed = "<FF>";
  {
    PrintJob job(env.con, p);
    PageWriter page(job);
    printIndividualPage(page, r, prePostPre(), p);
    job.finish();
  }
  std::vector<std::string> lines;
  std::istringstream in(env.printer.jobs.at(0));
  for (std::string l; std::getline(in, l);)
    lines.push_back(l.ends_with('\r') ? l.substr(0, l.size() - 1) : l);
  return lines;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

// The individual page: the ideal time (a negative one as 0, a short session
// marked), the dose at it, the midweek target, and the state in the comments;
// a refused study says so in place of its results.
TEST_F(StudyStatesTest, IndividualPage) {
  for (const Study& s : table) {
    SCOPED_TRACE(s.label);
    const std::vector<std::string> lines = pageLines(s.r);
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    if (s.r.vd == 0) {
      EXPECT_TRUE(hasLine(lines, "     NOT CALCULATED - RE-EXAMINE ENTERED DATA")) << all;
      EXPECT_EQ(all.find("Dose at that time"), std::string::npos) << all;
      continue;
    }
    const int minutes = shownMinutes(s.r);
    EXPECT_TRUE(hasLine(lines, "     Ideal time on dialysis:     " + std::to_string(minutes / 60) +
                                   " hrs " + std::to_string(minutes % 60) + " min" +
                                   (shortSession(s.r) ? "*" : "")))
        << all;
    const std::string pre =
        impossibleMidweekTarget(s.r)
            ? " -- "
            : " " + std::to_string(int(std::lround(s.r.pre_trgt * 100.0))) + " ";
    EXPECT_TRUE(hasLine(lines, "     Midweek pre-dialysis BUN:  " + pre + "mg/dl")) << all;
    EXPECT_TRUE(all.find("     Dose at that time:          spKt/V " +
                         shownSpKtV(predictedSpKtV(s), s.r.n_wk) + " ") != std::string::npos)
        << all;
    if (std::string(s.words) != "CALCULATED") {
      EXPECT_TRUE(hasLine(lines, "     " + std::string(s.words))) << all;
    }
  }
}

// The lines of a printout as printed, CR LF between them, controls left out.
std::vector<std::string> printedLines(const Printout& items) {
  std::string text;
  for (const PrintItem& item : items)
    if (!item.control) text += item.text;
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    out.push_back(text.substr(from, at - from));
  out.push_back(text.substr(from));
  return out;
}

// The short summary's row ends in the ideal time (0 for a negative one) and
// a '*' for flagged targets, or in NOT CALCULATED; the complete summary
// marks the same rows behind the name, writes NOT CALCULATED over the
// results, "--" for an impossible midweek target, and its mean of the ideal
// hours counts only the studies whose targets stand.
TEST_F(StudyStatesTest, ShortAndCompleteSummaries) {
  double hours_sum = 0;
  int hours_count = 0;
  for (const Study& s : table) {
    SCOPED_TRACE(s.label);
    const std::string row = shortSummaryRow(ShortSummaryCopy::Screen, s.r);
    const int minutes = shownMinutes(s.r);
    if (s.r.vd == 0) {
      EXPECT_TRUE(row.ends_with("NOT CALCULATED")) << row;
    } else {
      char tail[32];
      std::snprintf(tail, sizeof tail, " %d hrs %2d min", minutes / 60, minutes % 60);
      EXPECT_TRUE(row.ends_with(std::string(tail) + (marked(s) ? "*" : ""))) << row;
    }
    const std::vector<std::string> rows =
        printedLines(completeSummaryPrintout({s.r}, SamplingOrder::kPrePostPre, "", "01-02-2027"));
    ASSERT_GT(rows.size(), 8u);
    const std::string& study_row = rows[8];
    EXPECT_EQ(study_row.substr(16, 1), marked(s) ? "*" : " ") << study_row;
    if (s.r.vd == 0) {
      EXPECT_EQ(study_row.substr(96, 15), " NOT CALCULATED") << study_row;
    } else if (impossibleMidweekTarget(s.r)) {
      EXPECT_EQ(study_row.substr(124, 4), " -- ") << study_row;
    }
    if (s.r.vd != 0 && !marked(s)) hours_sum += minutes / 60.0, ++hours_count;
  }
  std::string mean;
  for (const std::string& l : printedLines(
           completeSummaryPrintout(records(), SamplingOrder::kPrePostPre, "", "01-02-2027")))
    if (l.starts_with("  MEAN VALUES")) mean = l;
  ASSERT_GT(mean.size(), 132u);
  ASSERT_EQ(hours_count, 3);
  EXPECT_EQ(mean.substr(128, 4), format("%4.1f", hours_sum / hours_count)) << mean;
}

// The cells of a CSV row, quotes undone.
std::vector<std::string> csvCells(const std::string& line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      cells.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      cells.emplace_back();
    } else if (c != '\r') {
      cells.back() += c;
    }
  }
  return cells;
}

// The CSV: the state in Status, the stored ideal time as it is, the
// predicted spKt/V to six digits or empty, the results of a refused study empty.
TEST_F(StudyStatesTest, CsvCells) {
  std::istringstream in(csvOfStudies(records(), SamplingOrder::kPrePostPre));
  std::vector<std::vector<std::string>> rows;
  for (std::string l; std::getline(in, l);) rows.push_back(csvCells(l));
  ASSERT_EQ(rows.size(), table.size() + 1);
  auto column = [&](const std::string& name) {
    for (std::size_t c = 0; c < rows[0].size(); ++c)
      if (rows[0][c] == name) return c;
    ADD_FAILURE() << "no column " << name;
    return std::size_t{0};
  };
  const std::size_t status = column("Status"), t_trgt = column("T-trgt [min]"),
                    sp = column("Predicted spKt/V"), vd = column("VD [l]");
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Study& s = table[i];
    SCOPED_TRACE(s.label);
    const std::vector<std::string>& row = rows[i + 1];
    ASSERT_EQ(row.size(), rows[0].size());
    EXPECT_EQ(row[status], s.words);
    const std::optional<double> predicted = predictedSpKtV(s);
    if (predicted)
      EXPECT_NEAR(std::stod(row[sp]), *predicted, 5e-6 * *predicted) << row[sp];
    else
      EXPECT_EQ(row[sp], "");
    if (s.r.vd == 0) {
      EXPECT_EQ(row[vd], "");
      EXPECT_EQ(row[t_trgt], "");
    } else {
      EXPECT_EQ(row[t_trgt], std::to_string(s.r.t_trgt));
    }
  }
}

// The summary file of the table's studies as one patient's: the refused
// study enters nothing (the SD record counts the other seven), and the mean
// ideal time is that of the three studies whose targets stand.
TEST_F(StudyStatesTest, SummaryFile) {
  std::string individual, current;
  double hours_sum = 0;
  int hours_count = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    PatientRecord r = table[i].r;
    r.name = "TABLE";
    r.date = "01/0" + std::to_string(i + 1) + "/24";  // a study a day: none is the same study again
    const RecordBytes b = packRecord(r);
    (i + 1 < table.size() ? individual : current)
        .append(reinterpret_cast<const char*>(b.data()), b.size());
    if (r.vd != 0 && !marked(table[i])) hours_sum += r.t_trgt / 60.0, ++hours_count;
  }
  env.dir.write("TABLE.BAB", individual);
  env.dir.write("WARD.BAB", current);
  env.press("<ret>");
  k.setup.block.entered_file_name = "WARD.BAB";
  runOp([&] { loadPatientFile(k); });
  k.patients.selectAll();
  // The last eight studies, the ward's one added to its file, no volume
  // replacement, no hardcopy.
  env.press("8S<ret>YNN");
  runOp([&] { EXPECT_EQ(prepareSummary(k), AfterReport::ReportsMenu); });
  EXPECT_EQ(env.dir.read("TABLE.BAB"), individual + current);
  const std::string summary = env.dir.read("S.SUM");
  ASSERT_EQ(summary.size(), 256u) << env.dump();
  const std::string mean = summary.substr(0, 128), sd = summary.substr(128);
  EXPECT_EQ(sd.substr(17, 16), "     ( 7 files )");
  ASSERT_EQ(hours_count, 3);
  const float t_mean = unpackSingle(reinterpret_cast<const uint8_t*>(mean.data()) + 41 + 4 * 14);
  EXPECT_NEAR(t_mean, hours_sum / hours_count, 1e-4);
}

}  // namespace
}  // namespace kv::test
