#include "kelvida/reports/summary_reports.h"

#include <array>
#include <cmath>
#include <optional>

#include "base/failure.h"
#include "model/pcr.h"
#include "model/target_flag.h"
#include "text/numtext.h"

namespace kv {

namespace {

// Builds a printout: its texts as paper text (a control byte of stored text
// prints as '?'), lines ended by the report's own CR LF, controls by name.
class Builder {
 public:
  void line(std::string_view text = {}) {
    items_.push_back(PrintItem::ofText(paperText(text) + "\r\n"));
  }
  void text(std::string_view bytes) { items_.push_back(PrintItem::ofText(paperText(bytes))); }
  void control(PrinterControl c) { items_.push_back(PrintItem::ofControl(c)); }
  Printout take() { return std::move(items_); }

 private:
  Printout items_;
};

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

// ---- short summary -------------------------------------------------------

struct ShortLayout {
  int date_indent;
  const char* heading1;
  const char* heading2;
  int gap_before_qb;
};

const ShortLayout& layoutOf(ShortSummaryCopy copy) {
  static const ShortLayout kScreen{
      35, " PATIENT NAME         UNIT #     DIALYZER      QB      STUDY    PREDICTED",
      "                                   TYPE     (ml/min)   DATE     DIAL TIME", 6};
  static const ShortLayout kPrinted{
      34, " PATIENT NAME         UNIT #     DIALYZER    QB      STUDY    PREDICTED",
      "                                   TYPE   (ml/min)   DATE     DIAL TIME", 4};
  return copy == ShortSummaryCopy::Screen ? kScreen : kPrinted;
}

constexpr const char* kShortTitle = "                        KELVIDA - SHORT REPORT";
constexpr int kShortFormFeedBefore = 50;  // the only form feed among the rows

// ---- complete summary ----------------------------------------------------

constexpr int kPatientsPerPage = 25;  // a new page before every 25th patient
constexpr int kTitleCentre = 66;

constexpr const char* kHeading1Start =
    " PATIENT NAME     UNIT #    STUDY  DIALZER  #/ Wt   dW  DUR INT   QB  KR  KD KDE  ";
constexpr const char* kHeading1End = "TAC APRE  PCR  VD  VDE ---IDEAL---";
constexpr const char* kHeading2 =
    "                            DATE    TYPE    WK --Kg---  --hrs--  -----ml/min----  "
    "--------(mg/dl)--------  g/kg %BW %BW TAC PRE  hrs";
constexpr const char* kRule =
    "________________ ________ ________ _______ __ ________  _______  _______________  "
    "_______________________  ____________ ____________";
constexpr const char* kMeanLabel = "  MEAN VALUES                             ";
constexpr const char* kSdLabel = "   SD                                     ";

// The 20 numeric columns: picture of a patient row and of the mean and SD rows.
struct Column {
  const char* row_picture;
  const char* mean_picture;
};
constexpr std::array<Column, 20> kColumns{{
    {"#", "#.#"},        // #/wk
    {"###", "###"},      // Wt-2
    {"##.#", "##.#"},    // weight gained between the dialyses
    {"##.#", "##.#"},    // Td-mean in hours
    {"###", "###"},      // T-intrvl in hours
    {"####", "####"},    // QB
    {"#.#", "#.#"},      // KR
    {"###", "###"},      // KD
    {"###", "###"},      // KD-est
    {"####", "####"},    // first sample's BUN, mg/dl
    {"####", "####"},    // second sample's
    {"####", "####"},    // third sample's
    {"####", "####"},    // TAC
    {"####", "####"},    // Pre-mean
    {"##.##", "##.##"},  // PCR g/kg
    {"###", "###"},      // VD %BW
    {"###", "###"},      // V-est %BW
    {"###", "###"},      // ideal TAC
    {"###", "###"},      // ideal pre-dialysis BUN
    {"##.#", "##.#"},    // ideal hours
}};

using Values = std::array<std::optional<float>, kColumns.size()>;

// The columns that hold the model's results (KD-est, TAC, Pre-mean, PCR, VD,
// the three targets), and the three targets alone, by index.
constexpr std::array<std::size_t, 8> kResultColumns{8, 12, 13, 14, 15, 17, 18, 19};
constexpr std::array<std::size_t, 3> kTargetColumns{17, 18, 19};
// Where a refused study's row says so, over its result columns from TAC on.
constexpr std::size_t kFirstWordColumn = 12;

}  // namespace

bool targetsMarked(const PatientRecord& r) {
  return !hasNoResults(r) && (targetFlag(r) != TargetFlag::None || preTargetImpossible(r));
}

namespace {

// The numeric columns of one study, single precision as the report
// computes them. A column that divides by a zero VD or Wt-2 has no value; a
// study the model refused has none in its result columns (its measured
// values still count), one with flagged targets none in the target columns,
// so neither enters those means.
Values columnValues(const PatientRecord& r, SamplingOrder order) {
  const std::array<float, 3> buns = order == SamplingOrder::kPrePostPre
                                        ? std::array<float, 3>{r.bun1, r.bun2, r.bun3}
                                        : std::array<float, 3>{r.bun2, r.bun3, r.bun1};
  const std::optional<float> pcr = optionalPCR(r.g, r.vd);
  std::optional<float> vd_percent, vest_percent;
  if (r.wt2 != 0.0f) {
    vd_percent = r.vd / (r.wt2 * 10.0f);
    vest_percent = r.v_est / (r.wt2 * 10.0f);
  }
  Values v{static_cast<float>(r.n_wk), r.wt2, r.wt3 - r.wt2, static_cast<float>(r.td_mean) / 60.0f,
           static_cast<float>(r.t_intrvl) / 60.0f, static_cast<float>(r.qb), r.kr,
           static_cast<float>(r.kd), static_cast<float>(r.kd_est), buns[0] * 100.0f,
           buns[1] * 100.0f, buns[2] * 100.0f, r.tac * 100.0f, r.pre_mean * 100.0f, pcr, vd_percent,
           vest_percent, r.tac_trgt * 100.0f, r.pre_trgt * 100.0f,
           // A negative time (the residual clearance alone reaches the
           // target) is no dialysis at all: 0 hours.
           static_cast<float>(displayedIdealTime(r)) / 60.0f};
  if (hasNoResults(r))
    for (const std::size_t c : kResultColumns) v[c].reset();
  // A midweek target below the time-averaged one describes no dialysis.
  if (preTargetImpossible(r)) v[kTargetColumns[1]].reset();
  return v;
}

// What enters the sums: a row with flagged targets gives every value but them.
Values summedValues(const PatientRecord& r, Values v) {
  if (targetsMarked(r))
    for (const std::size_t c : kTargetColumns) v[c].reset();
  return v;
}

// A picture, or blanks as wide when there is no value.
std::string cell(const char* pic, std::optional<float> v) {
  return v ? picture(pic, *v) : blanks(static_cast<int>(std::string_view(pic).size()));
}

// A cell whose stored value describes no dialysis: "--", right-aligned.
std::string dashes(const char* pic) {
  const int width = static_cast<int>(std::string_view(pic).size());
  return blanks(width - 2) + "--";
}

// Running sums of the values as computed, before a picture rounds them.
// Each column counts the patients that have a value in it.
struct ColumnSums {
  std::array<float, kColumns.size()> sum{};
  std::array<float, kColumns.size()> squares{};
  std::array<int, kColumns.size()> count{};

  void add(const Values& values) {
    for (std::size_t c = 0; c < values.size(); ++c) {
      if (!values[c]) continue;
      sum[c] += *values[c];
      squares[c] += *values[c] * *values[c];
      ++count[c];
    }
  }
  std::optional<float> mean(std::size_t c) const {
    if (count[c] == 0) return std::nullopt;
    return sum[c] / static_cast<float>(count[c]);
  }
  // Rounding can leave a small negative under the root: that is 0.
  std::optional<float> sd(std::size_t c) const {
    if (count[c] < 2) return std::nullopt;
    const float n = static_cast<float>(count[c]);
    const float variance = (squares[c] - sum[c] * sum[c] / n) / (n - 1.0f);
    return variance > 0.0f ? std::sqrt(variance) : 0.0f;
  }
};

// The row of one study. A '*' in the blank behind the name marks a row
// whose targets are flagged (shown as stored, a negative time as 0, kept out
// of the means, a footnote below); a refused study says so over its result
// columns.
std::string patientRow(const PatientRecord& r, const Values& values) {
  std::string row = textPicture("\\              \\", r.name) + (targetsMarked(r) ? "*" : " ") +
                    textPicture("\\      \\", r.unitno) + " " + textPicture("\\      \\", r.date) +
                    " " + textPicture("\\      \\", r.dialyzer) + " ";
  for (std::size_t c = 0; c < kColumns.size(); ++c) {
    if (c == kFirstWordColumn && hasNoResults(r)) {
      std::size_t width = 0;
      for (std::size_t rest = c; rest < kColumns.size(); ++rest)
        width += std::string_view(kColumns[rest].row_picture).size() + 1;
      std::string word = " NOT CALCULATED";
      word.resize(width, ' ');
      return row + word;
    }
    if (c == kTargetColumns[1] && preTargetImpossible(r))
      row += dashes(kColumns[c].row_picture) + " ";
    else
      row += cell(kColumns[c].row_picture, values[c]) + " ";
  }
  return row;
}

template <class Statistic>
std::string statisticRow(const char* label, Statistic&& statistic) {
  std::string row = label;
  for (std::size_t c = 0; c < kColumns.size(); ++c)
    row += cell(kColumns[c].mean_picture, statistic(c)) + " ";
  return row;
}

void completeHeading(Builder& out, SamplingOrder order, std::string_view title,
                     std::string_view date) {
  out.line(blanks(titleIndent(title)) + std::string(title));
  out.line(blanks(62) + std::string(date));
  out.line();
  out.line();
  out.line(std::string(kHeading1Start) +
           (order == SamplingOrder::kPrePostPre ? "PRE  POST PRE  " : "POST PRE POST  ") +
           kHeading1End);
  out.line(kHeading2);
  out.line();
}

}  // namespace

std::vector<std::string> shortSummaryHeading(ShortSummaryCopy copy, std::string_view date) {
  const ShortLayout& l = layoutOf(copy);
  return {kShortTitle, blanks(l.date_indent) + std::string(date), "", l.heading1, l.heading2, "",
          ""};
}

std::string shortSummaryRow(ShortSummaryCopy copy, const PatientRecord& r) {
  const std::string start =
      textPicture("\\                 \\", r.name) + "   " + textPicture("\\      \\", r.unitno) +
      "   " + textPicture("\\     \\", r.dialyzer) + blanks(layoutOf(copy).gap_before_qb) +
      picture("###", r.qb) + "    " + textPicture("\\      \\", r.date) + "  ";
  if (hasNoResults(r)) return start + "NOT CALCULATED";
  const int minutes = displayedIdealTime(r);
  const int hours = wholePart(static_cast<float>(minutes) / 60.0f);
  return start + plainNumber(hours) + "hrs " + picture("##", minutes - 60 * hours) + " min" +
         (targetsMarked(r) ? "*" : "");
}

std::string summaryFootnote(const std::vector<PatientRecord>& patients) {
  for (const PatientRecord& r : patients)
    if (targetsMarked(r)) return std::string(kFlaggedFootnote);
  return "";
}

Printout shortSummaryPrintout(const std::vector<PatientRecord>& patients, std::string_view date) {
  Builder out;
  out.control(PrinterControl::MarginCol5);
  for (const std::string& row : shortSummaryHeading(ShortSummaryCopy::Printed, date)) out.line(row);
  for (std::size_t i = 0; i < patients.size(); ++i) {
    if (i + 1 == kShortFormFeedBefore) out.control(PrinterControl::FormFeed);
    out.line(shortSummaryRow(ShortSummaryCopy::Printed, patients[i]));
  }
  const std::string note = summaryFootnote(patients);
  if (!note.empty()) {
    out.line();
    out.line(note);
  }
  out.control(PrinterControl::FormFeed);
  return out.take();
}

int titleIndent(std::string_view title) {
  const int indent = roundWhole(kTitleCentre - static_cast<double>(title.size()) / 2.0);
  return indent > 0 ? indent : 0;
}

Printout completeSummaryPrintout(const std::vector<PatientRecord>& patients, SamplingOrder order,
                                 std::string_view title, std::string_view date) {
  Builder out;
  out.control(PrinterControl::CompressedPrint);
  out.control(PrinterControl::MarginCol0);
  completeHeading(out, order, title, date);
  ColumnSums sums;
  out.line();
  for (std::size_t i = 0; i < patients.size(); ++i) {
    if ((i + 1) % kPatientsPerPage == 0) {
      out.control(PrinterControl::FormFeed);
      completeHeading(out, order, title, date);
      out.line();
    }
    const Values values = columnValues(patients[i], order);
    sums.add(summedValues(patients[i], values));
    out.line(patientRow(patients[i], values));
    out.line();
  }
  out.line(kRule);
  // The last row has no line end: the form feed follows it.
  std::vector<std::string> rows = {
      statisticRow(kMeanLabel, [&](std::size_t c) { return sums.mean(c); })};
  if (patients.size() >= 3)
    rows.push_back(statisticRow(kSdLabel, [&](std::size_t c) { return sums.sd(c); }));
  const std::string note = summaryFootnote(patients);
  if (!note.empty()) {
    rows.push_back("");
    rows.push_back(note);
  }
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) out.line(rows[i]);
  out.text(rows.back());
  out.control(PrinterControl::FormFeed);
  return out.take();
}

}  // namespace kv
