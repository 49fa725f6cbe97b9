/*
 * Turns the stored records of patients' studies into two outputs, printed pages and CSV text.
 * readStudies cuts a file's bytes into records, addStudy merges a record into a PatientHistory,
 * and orderByDate sorts that history. The sorting has to come before printing, because the chart
 * range and the FIRST and LAST dates are taken from the ends of the list. Both outputs get their
 * figures from valuesOf, so a formula or a unit is changed in one place. historyPrintout runs
 * patientPages for each patient on one shared PageBuilder, whose line count decides the page
 * breaks.
 */
#include "kelvida/reports/patient_history.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

#include "base/failure.h"
#include "base/text_helpers.h"
#include "kelvida/reports/studies_csv.h"
#include "model/adequacy.h"
#include "model/dose.h"
#include "model/pcr.h"
#include "model/target_flag.h"
#include "text/numtext.h"

namespace kv {

namespace {

std::string trimmed(const std::string& s) { return std::string(withoutTrailingBlanks(s)); }

bool hasControlBytes(const std::string& s) {
  // The cast matters where char is signed: a byte of 128 or more would be negative there, pass the
  // test b < 32 and make a name with an accented letter look damaged.
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 32 || b == 127;
  });
}

// ---- dates ---------------------------------------------------------------

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int daysFromCivil(int y, int m, int d) {
  // The year is counted from March, so the leap day falls at its end and the month lengths follow
  // one formula. January and February belong to the year before: 1970-01-01 is worked out in year
  // 1969.
  y -= m <= 2;
  // An era is 400 years or 146097 days. The shift by 399 makes the division round down for
  // negative years too, so that yoe stays within 0 to 399.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  // Day of the March-based year, with March as month 0 and January as month 10. For 1 January this
  // is (153 * 10 + 2) / 5 = 306.
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The constant moves day 0 to 1970-01-01: that date has era 4 and doe 135080, and 584388 +
  // 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// Needs a full YYYY-MM-DD text. An empty one makes substr or stoi throw, so historyCharts passes
// only studies whose iso is set.
int dayNumber(const std::string& iso) {
  return daysFromCivil(std::stoi(iso.substr(0, 4)), std::stoi(iso.substr(5, 2)),
                       std::stoi(iso.substr(8, 2)));
}

// ---- what a row shows ----------------------------------------------------

// The values of one study, as the table, the charts and the CSV show them;
// none where a formula has no meaning for the study or its model refused it.
struct StudyValues {
  // When set, the values from the flag down to predicted_sp keep their defaults, apart from
  // dialysis; the measured pre_bun, post_bun and post_weight may still be filled.
  bool refused = false;
  TargetFlag flag = TargetFlag::None;
  ModelledDialysis dialysis;
  AdequacyIndices indices;
  std::optional<double> std_ktv_kr;  // stdKt/V with the residual clearance
  std::optional<double> npcr;
  std::optional<double> tac;           // mg/dl
  std::optional<double> vd_percent;    // of the post-dialysis weight
  std::optional<double> predicted_sp;  // spKt/V at the ideal time
  std::optional<double> pre_bun, post_bun, post_weight;
};

// Fills the measured values first and the calculated ones only when the record has results.
// Callers must therefore expect a refused study to carry BUN and weight but no indices.
StudyValues valuesOf(const HistoryStudy& s) {
  const PatientRecord& r = s.record;
  StudyValues v;
  v.refused = hasNoResults(r);
  v.dialysis = modelledDialysis(r, s.order);
  // The model's BUN is multiplied by 100 to give mg/dl, so 0.8 shows as 80. A value of 0 or less
  // counts as not measured and stays empty, which prints as "--" instead of a false 0.
  if (v.dialysis.pre_bun > 0) v.pre_bun = v.dialysis.pre_bun * 100;
  if (v.dialysis.post_bun > 0) v.post_bun = v.dialysis.post_bun * 100;
  if (v.dialysis.post_weight > 0) v.post_weight = v.dialysis.post_weight;
  // Leaves flag at None, so a refused study gets no message line under its table row; the row
  // itself carries the reason.
  if (v.refused) return v;
  v.flag = targetFlag(r);
  const StudyDose dose = studyDose(r, s.order);
  v.indices = dose.measured.indices;
  v.std_ktv_kr = dose.measured.std_ktv_with_kr;
  v.predicted_sp = dose.predicted.indices.sp_ktv;
  v.tac = r.tac * 100.0;
  v.npcr = optionalPCR(r.g, r.vd);
  // The factor 10 joins the step from ml to litres with the step to percent: a VD of 35000 and a
  // weight of 70 give 35000 / 700 = 50. A weight of 0 leaves the value empty instead of dividing
  // by it.
  if (r.wt2 != 0.0f) v.vd_percent = r.vd / (r.wt2 * 10.0f);
  return v;
}

// The ideal band of the normalised protein catabolic rate, as the
// individual report names it.
constexpr double kPcrLow = 0.8, kPcrHigh = 1.4;

// ---- the table -----------------------------------------------------------

struct Column {
  const char* head1;
  const char* head2;
  int width;
  bool left;  // a text, left-aligned
  std::function<std::string(const HistoryStudy&, const StudyValues&)> cell;
  // The value is below its minimum: a '*' right after it. Columns without
  // a minimum take no room for the mark.
  std::function<bool(const HistoryStudy&, const StudyValues&)> below;
};

// An empty value becomes the "--" that the legend under the table explains.
std::string optionalPicture(const char* pic, const std::optional<double>& v) {
  return v ? picture(pic, *v) : "--";
}

// The minutes are padded to two digits, so 245 gives "4:05" and not "4:5".
std::string hoursMinutes(int minutes) {
  const int h = minutes / 60, m = minutes % 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", h, m);
  return buf;
}

using S = HistoryStudy;
using V = StudyValues;

// Built once, on the first call, and shared by the headings and the rows so that they line up. The
// widths add up to 104; with a blank after each of the 19 columns and a mark place in four of
// them, a row takes 127 characters. The "DATE?" that tableRow may append then ends exactly at the
// page width of 132, so a wider or an added column pushes it over the edge.
const std::vector<Column>& columns() {
  static const std::vector<Column> kColumns = {
      {"STUDY", "DATE", 8, true, [](const S& s, const V&) { return s.record.date; }, {}},
      {"#/", "WK", 2, false, [](const S& s, const V&) { return numberText(s.record.n_wk); }, {}},
      {"DUR",
       "h:mm",
       5,
       false,
       [](const S& s, const V&) { return hoursMinutes(s.record.td_mean); },
       {}},
      {"DIALYZER", "", 8, true, [](const S& s, const V&) { return s.record.dialyzer; }, {}},
      {"KD", "ml/min", 6, false, [](const S& s, const V&) { return numberText(s.record.kd); }, {}},
      {"KR",
       "ml/min",
       6,
       false,
       [](const S& s, const V&) { return picture("##.#", s.record.kr); },
       {}},
      {"PRE",
       "BUN",
       5,
       false,
       [](const S&, const V& v) { return optionalPicture("###", v.pre_bun); },
       {}},
      {"POST",
       "BUN",
       5,
       false,
       [](const S&, const V& v) { return optionalPicture("###", v.post_bun); },
       {}},
      {"WEIGHT",
       "kg",
       6,
       false,
       [](const S&, const V& v) { return optionalPicture("###.#", v.post_weight); },
       {}},
      {"spKt/V", "", 6, false,
       [](const S&, const V& v) { return optionalPicture("#.##", v.indices.sp_ktv); },
       [](const S& s, const V& v) { return spKtVBelowMinimum(v.indices.sp_ktv, s.record.n_wk); }},
      {"eKt/V",
       "",
       5,
       false,
       [](const S&, const V& v) { return optionalPicture("#.##", v.indices.e_ktv); },
       {}},
      {"stdKt/V",
       "",
       7,
       false,
       [](const S&, const V& v) { return optionalPicture("#.##", v.indices.std_ktv); },
       {}},
      {"stdKt/V", "+KR", 7, false,
       [](const S&, const V& v) { return optionalPicture("#.##", v.std_ktv_kr); },
       [](const S& s, const V& v) {
         return stdKtVWithKrBelowMinimum(v.std_ktv_kr, s.record.n_wk);
       }},
      {"URR", "%", 4, false,
       [](const S&, const V& v) { return optionalPicture("##.#", v.indices.urr); },
       [](const S& s, const V& v) { return urrBelowMinimum(v.indices.urr, s.record.n_wk); }},
      {"nPCR",
       "g/kg",
       4,
       false,
       [](const S&, const V& v) { return optionalPicture("#.##", v.npcr); },
       {}},
      {"TAC",
       "mg/dl",
       5,
       false,
       [](const S&, const V& v) { return optionalPicture("###", v.tac); },
       {}},
      {"VD",
       "%BW",
       4,
       false,
       [](const S&, const V& v) { return optionalPicture("##.#", v.vd_percent); },
       {}},
      {"IDEAL",
       "h:mm",
       5,
       false,
       [](const S& s, const V&) { return hoursMinutes(displayedIdealTime(s.record)); },
       {}},
      {"PRED.", "spKt/V", 6, false,
       [](const S&, const V& v) { return optionalPicture("#.##", v.predicted_sp); },
       [](const S& s, const V& v) { return spKtVBelowMinimum(v.predicted_sp, s.record.n_wk); }},
  };
  return kColumns;
}

// The measured columns stand in a refused study's row too; from spKt/V on
// the row says why there are no results.
constexpr std::size_t kFirstResultColumn = 9;

// A text wider than its column is returned whole, not cut: no digit is lost, but the rest of that
// row moves right. The early return also keeps the unsigned subtraction below from wrapping round.
std::string fit(std::string text, int width, bool left) {
  if (static_cast<int>(text.size()) >= width) return text;
  const std::string pad(static_cast<std::size_t>(width) - text.size(), ' ');
  return left ? text + pad : pad + text;
}

std::string headingLine(bool first) {
  std::string line;
  for (const Column& c : columns()) {
    line += fit(first ? c.head1 : c.head2, c.width, c.left);
    // Two blanks after a column with a minimum, because tableRow puts the mark or a blank there
    // before the separating blank.
    line += c.below ? "  " : " ";
  }
  return trimmed(line);
}

std::string tableRow(const HistoryStudy& s, const StudyValues& v) {
  std::string row;
  for (std::size_t i = 0; i < columns().size(); ++i) {
    const Column& c = columns()[i];
    // The index counts from 0: date, number per week, duration, dialyzer, KD, KR, two BUNs and
    // weight are 0 to 8, and spKt/V is 9. A column put in before spKt/V needs kFirstResultColumn
    // raised with it, or the reason would replace a measured value.
    if (v.refused && i == kFirstResultColumn) {
      row += kNotCalculated;
      break;
    }
    row += fit(c.cell(s, v), c.width, c.left);
    if (c.below) row += c.below(s, v) ? '*' : ' ';
    row += ' ';
  }
  // The date column shows the stored text even when it does not read, so this mark tells why the
  // study stands last and is not on the charts.
  if (!v.refused && s.iso.empty()) row += "DATE?";
  return trimmed(row);
}

// ---- the charts ----------------------------------------------------------

constexpr int kChartRows = 28;  // printer lines: two rows of three charts

const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Date ticks for the x range: month starts every 1, 2, 3, 6 or 12 months,
// or days when the range is shorter than two months; at most six.
std::vector<ChartTick> dateTicks(double low, double high) {
  std::vector<ChartTick> ticks;
  auto civil = [](int days, int& y, int& m, int& d) {
    // Inverse of daysFromCivil.
    days += 719468;
    // Rounds down for negative day numbers as well, like the era step in daysFromCivil.
    const int era = (days >= 0 ? days : days - 146096) / 146097;
    const int doe = days - era * 146097;
    // Takes the leap days out before dividing by 365. The last term is for the final day of an
    // era: doe 146096 gives 146096 - 100 + 4 - 1 = 145999, which is year 399; without it the
    // result would be 400.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March as 0, so 10 and 11 are January and February. They belong to the
    // next calendar year, which is why y gets 1 added for them.
    const int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
  };
  const double span = high - low;
  if (span < 62) {
    for (const int step : {1, 2, 5, 7, 14, 21}) {
      // Takes the first step that divides the span into at most six parts. A span of 24 days skips
      // 1 and 2 (24 and 12 parts) and takes 5. Spans here are below 62, so 14 fits at the latest
      // and the function returns from this loop.
      if (span / step > 6) continue;
      for (int day = static_cast<int>(std::ceil(low)); day <= high; ++day) {
        // Ticks fall on multiples of the step in the day number itself, so they do not depend on
        // where the range begins.
        if (day % step != 0) continue;
        int y, m, d;
        civil(day, y, m, d);
        char buf[40];
        std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", m, d, y % 100);
        ticks.push_back({static_cast<double>(day), buf});
      }
      return ticks;
    }
  }
  int y, m, d;
  civil(static_cast<int>(std::floor(low)), y, m, d);
  for (const int step : {1, 2, 3, 6, 12, 24, 60}) {
    ticks.clear();
    // Months are counted as one running number, year * 12 plus 0 to 11, so steps cross a year's
    // end without special care.
    int month = (y * 12 + m - 1 + 1);  // the first month start after low
    // Rounds up to a multiple of the step, which ties the ticks to the calendar. From November
    // 2023 the next month is 24287; with step 3 that becomes 24288, January 2024, and the ticks
    // after it are April, July and October.
    month = (month + step - 1) / step * step;
    for (;; month += step) {
      const int ty = month / 12, tm = month % 12 + 1;
      const double at = daysFromCivil(ty, tm, 1);
      if (at > high) break;
      char buf[40];
      if (step >= 12)
        std::snprintf(buf, sizeof buf, "%d", ty);
      else
        std::snprintf(buf, sizeof buf, "%s %02d", kMonths[tm - 1], ty % 100);
      ticks.push_back({at, buf});
    }
    // Too many ticks: the list is cleared and built again with the next wider step.
    if (ticks.size() <= 6) break;
  }
  return ticks;
}

// `values` must run parallel to h.studies, because both are read with the same index. The x values
// and the points of each series are built from the same list `dated`, so point k of a series
// belongs to x[k].
ChartPanel historyCharts(const PatientHistory& h, const std::vector<StudyValues>& values) {
  ChartPanel panel;
  panel.rows = kChartRows;
  panel.columns = 3;
  std::vector<std::size_t> dated;  // studies on the chart: those whose date reads
  for (std::size_t i = 0; i < h.studies.size(); ++i)
    if (!h.studies[i].iso.empty()) dated.push_back(i);
  for (const std::size_t i : dated) panel.x.push_back(dayNumber(h.studies[i].iso));
  if (panel.x.empty()) {
    // No study has a readable date: a range of 0 to 1 keeps the axis from having no width.
    panel.x_low = 0, panel.x_high = 1;
  } else {
    // Front and back are the earliest and latest dates only in a history sorted by orderByDate.
    const double first = panel.x.front(), last = panel.x.back();
    // Five percent of the range on either side, but at least 12 days, so a single study still gets
    // a range of 24 days. Studies 1000 days apart get 50 days on either side.
    const double pad = std::max((last - first) * 0.05, 12.0);
    panel.x_low = first - pad, panel.x_high = last + pad;
  }
  panel.x_ticks = dateTicks(panel.x_low, panel.x_high);

  // Gives one point per dated study. A refused study or a missing value becomes an empty point and
  // is not dropped, as that would shift the later points onto wrong dates. BUN and weight of a
  // refused study are left empty here too, although its table row shows them.
  auto series = [&](const char* label,
                    std::function<std::optional<double>(const StudyValues&)> value) {
    ChartSeries s{label, {}};
    for (const std::size_t i : dated)
      s.y.push_back(values[i].refused ? std::nullopt : value(values[i]));
    return s;
  };
  panel.charts = {
      {"spKt/V",
       {series("spKt/V", [](const V& v) { return v.indices.sp_ktv; }),
        series("eKt/V", [](const V& v) { return v.indices.e_ktv; })},
       {{dose::kSpKtVMinimum, dose::kSpKtVMinimum}, {dose::kSpKtVTarget, dose::kSpKtVTarget}},
       0.5},
      {"stdKt/V (weekly)",
       {series("stdKt/V", [](const V& v) { return v.indices.std_ktv; }),
        series("with KR", [](const V& v) { return v.std_ktv_kr; })},
       {{dose::kStdKtVMinimum, dose::kStdKtVMinimum}, {dose::kStdKtVTarget, dose::kStdKtVTarget}},
       0.5},
      {"URR %",
       {series("URR", [](const V& v) { return v.indices.urr; })},
       {{dose::kUrrMinimum, dose::kUrrMinimum}},
       10},
      {"nPCR g/kg/day",
       {series("nPCR", [](const V& v) { return v.npcr; })},
       {{kPcrLow, kPcrHigh}},
       0.8},
      {"BUN mg/dl",
       {series("TAC", [](const V& v) { return v.tac; }),
        series("pre-dialysis", [](const V& v) { return v.pre_bun; })},
       {},
       30},
      {"Post-dialysis weight kg",
       {series("weight", [](const V& v) { return v.post_weight; })},
       {},
       4},
  };
  return panel;
}

// ---- the pages -----------------------------------------------------------

constexpr int kPageWidth = 132;
constexpr int kLinesOnPage = 60;  // of the 66, the rest the bottom margin

class PageBuilder {
 public:
  // Must be called once per printed line, since the count goes up by one per call whatever the
  // text holds.
  void line(std::string_view text = {}) {
    // Paper text: a control byte of a stored name prints as '?'.
    items_.push_back(PrintItem::ofText(paperText(text) + "\r\n"));
    ++lines_;
  }
  void control(PrinterControl c) { items_.push_back(PrintItem::ofControl(c)); }
  void chart(ChartPanel panel) {
    const int rows = panel.rows;
    items_.push_back(PrintItem::ofChart(std::move(panel)));
    // The chart is one item in the printout, and these blank lines reserve its height. They move
    // the paper past it and keep lines() right for the page break.
    for (int i = 0; i < rows; ++i) line();
  }
  void formFeed() {
    control(PrinterControl::FormFeed);
    lines_ = 0;
  }
  int lines() const { return lines_; }
  // Moves the items out, so this has to be the last call on the builder.
  Printout take() { return std::move(items_); }

 private:
  Printout items_;
  int lines_ = 0;
};

// Puts `right` against the right edge with at least two blanks before it. "PRINTED: 01-02-2024"
// has 19 characters and starts after 113, so `left` may have 111. A longer `left` is not cut;
// `right` then follows it and the line runs past the page width. `right` must not be longer than
// the page, as the subtraction is unsigned.
std::string besideRight(std::string left, const std::string& right) {
  const std::size_t at = kPageWidth - right.size();
  if (left.size() + 2 > at) return left + "  " + right;
  left.resize(at, ' ');
  return left + right;
}

// `label` and the parts, as many lines of the page's width as they need,
// the later lines indented under the first part. A part wider than the
// page is cut there.
std::vector<std::string> wrapped(const std::string& label, const std::vector<std::string>& parts,
                                 const char* separator) {
  std::vector<std::string> lines{label};
  const std::string indent(label.size(), ' ');
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string part = parts[i] + (i + 1 < parts.size() ? separator : "");
    std::string& line = lines.back();
    // Starts a new line only when the current one already holds a part. The label and the indent
    // have the same length, so one test serves both, and an overlong part leaves no empty line
    // before it.
    if (line.size() + part.size() > static_cast<std::size_t>(kPageWidth) &&
        line.size() > indent.size())
      lines.push_back(indent);
    // Reads lines.back() afresh, because push_back may have moved the strings and left the
    // reference `line` dangling.
    if (lines.back().size() + part.size() > static_cast<std::size_t>(kPageWidth))
      part.resize(kPageWidth - lines.back().size());
    lines.back() += part;
  }
  for (std::string& line : lines) line = trimmed(line);
  return lines;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    // At the last word find gives npos, and min turns that into the end of the text. Runs of
    // blanks give empty pieces, which the next line drops.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

void pageHeading(PageBuilder& out, const PatientHistory& h, std::string_view date, int page) {
  const std::string title = "KELVIDA PATIENT HISTORY";
  const std::string centred = std::string((kPageWidth - title.size()) / 2, ' ') + title;
  // The title keeps its centred place on later pages, since besideRight only adds to the right of
  // it.
  out.line(page == 1 ? centred : besideRight(centred, "CONTINUED, PAGE " + std::to_string(page)));
  std::string who = "PATIENT: " + trimmed(h.name) + "    UNIT #: " + trimmed(h.unitno) +
                    "    STUDIES: " + std::to_string(h.studies.size());
  // An empty history has no front or back to read. LAST is the final study in the list, so it
  // shows an unreadable date when such a study was sorted there.
  if (!h.studies.empty())
    who += "    FIRST: " + trimmed(h.studies.front().record.date) +
           "    LAST: " + trimmed(h.studies.back().record.date);
  out.line(besideRight(who, "PRINTED: " + std::string(date)));
  for (const std::string& line : wrapped("FILES: ", h.files, ", ")) out.line(line);
  // Notes are printed on the first page only, which leaves later pages more room for rows.
  if (page == 1)
    for (const std::string& note : h.notes)
      for (const std::string& line : wrapped("NOTE: ", words(note), " ")) out.line(line);
  out.line();
}

void tableHeading(PageBuilder& out) {
  out.line(headingLine(true));
  out.line(headingLine(false));
  out.line(std::string(kPageWidth, '-'));
}

void patientPages(PageBuilder& out, const PatientHistory& h, std::string_view date, bool charts) {
  std::vector<StudyValues> values;
  // Calculated once per study and then used by index for both the charts and the table.
  for (const HistoryStudy& s : h.studies) values.push_back(valuesOf(s));
  int page = 1;
  pageHeading(out, h, date, page);
  if (charts) out.chart(historyCharts(h, values));
  tableHeading(out);
  for (std::size_t i = 0; i < h.studies.size(); ++i) {
    const std::string_view flag = targetFlagMessage(values[i].flag);
    const int needs = flag.empty() ? 1 : 2;
    // A row and its message line are tested together, so a page break cannot part them. With one
    // FILES line, no notes and charts, the first page has used 4 + 28 + 3 = 35 lines, which leaves
    // 25.
    if (out.lines() + needs > kLinesOnPage) {
      out.formFeed();
      pageHeading(out, h, date, ++page);
      tableHeading(out);
    }
    out.line(tableRow(h.studies[i], values[i]));
    if (!flag.empty()) out.line(std::string(10, ' ') + std::string(flag));
  }
  out.line(std::string(kPageWidth, '-'));
  char legend[200];
  std::snprintf(
      legend, sizeof legend,
      "* below the minimum: spKt/V %g and URR %g %% for three dialyses a week, stdKt/V with KR %g "
      "for other schedules.  -- no value.",
      dose::kSpKtVMinimum, dose::kUrrMinimum, dose::kStdKtVMinimum);
  out.line(legend);
  out.formFeed();
}

}  // namespace

// Unit number and date are compared as stored, padding included; the name plays no part. A
// replaced study keeps its place in the list, but takes the new copy's sampling order and ISO date
// along with its record.
void addStudy(PatientHistory& h, const PatientRecord& record, SamplingOrder order) {
  HistoryStudy s{record, order, isoDate(trimmed(record.date))};
  for (HistoryStudy& there : h.studies) {
    if (there.record.unitno == record.unitno && there.record.date == record.date) {
      there = std::move(s);
      return;
    }
  }
  h.studies.push_back(std::move(s));
}

void orderByDate(PatientHistory& h) {
  std::stable_sort(h.studies.begin(), h.studies.end(),
                   [](const HistoryStudy& a, const HistoryStudy& b) {
                     // A dated study comes before an undated one, and two undated ones count as
                     // equal, which lets the stable sort keep their order. Calling an empty date
                     // smaller, as plain text comparison does, would put them first.
                     if (a.iso.empty() || b.iso.empty()) return !a.iso.empty() && b.iso.empty();
                     // Text order is date order here because year, month and day have fixed widths
                     // and stand in that order.
                     return a.iso < b.iso;
                   });
}

FileStudies readStudies(std::string_view image, const std::string& shown) {
  FileStudies out;
  // Rounds down, so the loop never reads past the end of the image; the bytes left over are
  // reported after it. An empty image gives no records and no problems.
  const std::size_t whole = image.size() / kRecordSize;
  for (std::size_t n = 0; n < whole; ++n) {
    const PatientRecord r =
        unpackRecord(reinterpret_cast<const uint8_t*>(image.data()) + n * kRecordSize);
    const std::string number = std::to_string(n + 1);
    // Tested before the date, so a damaged record is reported once and not also as having an
    // unreadable date.
    if (hasControlBytes(r.name) || hasControlBytes(r.unitno) || hasControlBytes(r.date)) {
      out.problems.push_back(shown + ": record " + number + " is damaged and left out");
      out.lost = true;
      continue;
    }
    // Only a notice: the record is still added below and `lost` stays as it was, since nothing is
    // missing.
    if (isoDate(trimmed(r.date)).empty())
      out.problems.push_back(shown + ": record " + number + " has a date that does not read (\"" +
                             trimmed(r.date) + "\"); shown last, not charted");
    out.records.push_back(r);
  }
  if (image.size() % kRecordSize != 0) {
    out.problems.push_back(shown + ": cut inside record " + std::to_string(whole + 1) + " (" +
                           std::to_string(image.size() % kRecordSize) + " of " +
                           std::to_string(kRecordSize) + " bytes); that record is left out");
    out.lost = true;
  }
  return out;
}

Printout historyPrintout(const std::vector<PatientHistory>& patients, std::string_view date,
                         bool charts) {
  PageBuilder out;
  // Set before any text, because the layout needs the 132 columns of compressed print; the normal
  // width is restored after the last patient.
  out.control(PrinterControl::CompressedPrint);
  out.control(PrinterControl::MarginCol0);
  // Each patient's pages end with a form feed, which also resets the line count, so the next
  // patient starts at the top of a page.
  for (const PatientHistory& h : patients) patientPages(out, h, date, charts);
  out.control(PrinterControl::NormalPrint);
  return out.take();
}

std::string historyCsv(const std::vector<PatientHistory>& patients) {
  struct CsvColumn {
    const char* header;
    std::function<std::string(const PatientHistory&, const HistoryStudy&, const StudyValues&)> cell;
  };
  auto number = [](const std::optional<double>& v) { return v ? csvNumber(*v) : std::string(); };
  // Leaves the calculated cells of a refused study empty. The measured columns use `number`
  // directly and keep their values.
  auto result = [number](const StudyValues& v, const std::optional<double>& x) {
    return v.refused ? std::string() : number(x);
  };
  using H = PatientHistory;
  const std::vector<CsvColumn> kColumns = {
      {"Name", [](const H& h, const S&, const V&) { return csvText(h.name); }},
      {"Unitno", [](const H& h, const S&, const V&) { return csvText(h.unitno); }},
      {"Date", [](const H&, const S& s, const V&) { return csvText(s.record.date); }},
      {"Date [ISO]", [](const H&, const S& s, const V&) { return s.iso; }},
      {"Status",
       [](const H&, const S& s, const V&) {
         // The export's words for the state of a study.
         const TargetFlag flag = targetFlag(s.record);
         // The flag is taken from the record again, because valuesOf leaves v.flag at None for a
         // refused study and that would print as CALCULATED.
         return flag == TargetFlag::None ? std::string("CALCULATED")
                                         : std::string(targetFlagMessage(flag));
       }},
      {"#/wk", [](const H&, const S& s, const V&) { return csvNumber(s.record.n_wk); }},
      {"Td-mean [min]", [](const H&, const S& s, const V&) { return csvNumber(s.record.td_mean); }},
      {"Dialyzer", [](const H&, const S& s, const V&) { return csvText(s.record.dialyzer); }},
      {"KD [ml/min]", [](const H&, const S& s, const V&) { return csvNumber(s.record.kd); }},
      {"KR [ml/min]", [](const H&, const S& s, const V&) { return csvNumber(s.record.kr); }},
      {"Pre BUN [mg/dl]", [number](const H&, const S&, const V& v) { return number(v.pre_bun); }},
      {"Post BUN [mg/dl]", [number](const H&, const S&, const V& v) { return number(v.post_bun); }},
      {"Post weight [kg]",
       [number](const H&, const S&, const V& v) { return number(v.post_weight); }},
      {"spKt/V", [result](const H&, const S&, const V& v) { return result(v, v.indices.sp_ktv); }},
      {"eKt/V", [result](const H&, const S&, const V& v) { return result(v, v.indices.e_ktv); }},
      {"stdKt/V",
       [result](const H&, const S&, const V& v) { return result(v, v.indices.std_ktv); }},
      {"stdKt/V with KR",
       [result](const H&, const S&, const V& v) { return result(v, v.std_ktv_kr); }},
      {"URR [%]", [result](const H&, const S&, const V& v) { return result(v, v.indices.urr); }},
      {"nPCR [g/kg/day]", [result](const H&, const S&, const V& v) { return result(v, v.npcr); }},
      {"TAC [mg/dl]", [result](const H&, const S&, const V& v) { return result(v, v.tac); }},
      {"VD [% of Wt-2]",
       [result](const H&, const S&, const V& v) { return result(v, v.vd_percent); }},
      {"Ideal time [min]",
       [](const H&, const S& s, const V& v) {
         // Needs its own test for a refused study, since the time comes from the record and not
         // from the values valuesOf left empty.
         return v.refused ? std::string() : csvNumber(displayedIdealTime(s.record));
       }},
      {"Predicted spKt/V",
       [result](const H&, const S&, const V& v) { return result(v, v.predicted_sp); }},
  };
  std::string csv;
  // Header and rows run over the same table, so a new column is added in one place and cannot get
  // out of step with its heading.
  for (std::size_t i = 0; i < kColumns.size(); ++i)
    csv += (i ? "," : "") + csvCell(kColumns[i].header);
  csv += "\r\n";
  for (const PatientHistory& h : patients) {
    for (const HistoryStudy& s : h.studies) {
      const StudyValues v = valuesOf(s);
      for (std::size_t i = 0; i < kColumns.size(); ++i)
        csv += (i ? "," : "") + csvCell(kColumns[i].cell(h, s, v));
      csv += "\r\n";
    }
  }
  return csv;
}

}  // namespace kv
