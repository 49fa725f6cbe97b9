#include "kelvida/reports/individual_report.h"

#include <array>
#include <string>
#include <vector>

#include "model/dose.h"
#include "model/target_flag.h"
#include "print/printer_control.h"
#include "text/numtext.h"

namespace kv {

namespace {

constexpr std::string_view kCitations[] = {
    "Sargent JA, Gotch FA, Kidney Int 7(suppl 2):S-35, 1975",
    "Ibid, Kidney Int 18(suppl 10):S-2, 1980",
    "Lowrie EG et al, NEJM 305:1176, 1981",
    // The author of this paper is not known to us for certain: the line
    // names the paper by journal, volume, page and year alone.
    "Kidney Int 24:487,1983",
};

// The volume of distribution above this share of the weight after the
// first dialysis (in per cent) points at a clearance much lower than the
// dialyzer's.
constexpr float kVolumeWarningPercent = 75.0f;

struct SampleLine {
  const char* label;  // 36 characters
  float PatientRecord::*bun;
  float PatientRecord::*weight;
};

constexpr std::array<SampleLine, 3> kPrePostPreSamples = {{
    {"    before 1st dialysis:            ", &PatientRecord::bun1, &PatientRecord::wt1},
    {"     after 1st dialysis:            ", &PatientRecord::bun2, &PatientRecord::wt2},
    {"    before 2nd dialysis:            ", &PatientRecord::bun3, &PatientRecord::wt3},
}};
constexpr std::array<SampleLine, 3> kPostPrePostSamples = {{
    {"     after 1st dialysis:            ", &PatientRecord::bun2, &PatientRecord::wt2},
    {"    before 2nd dialysis:            ", &PatientRecord::bun3, &PatientRecord::wt3},
    {"     after 2nd dialysis:            ", &PatientRecord::bun1, &PatientRecord::wt1},
}};

// A stored text field as wide as it is on file.
std::string fitted(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

// a / b, or 0 where b is 0: a study stored with zero results has no volume
// and no weight to divide by, and its page still prints.
float ratio(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

// The protein catabolic rate in g/day, rounded to one decimal.
float catabolicRate(float g, float v) {
  return static_cast<float>(roundWhole(g * 93.5f + v * 2.94f / 1000.0f)) / 10.0f;
}

// " 4 hr 0 min" pieces: whole hours and the minutes left over.
struct HoursMinutes {
  int hours;
  int minutes;
};
HoursMinutes hoursMinutes(int minutes) {
  const int h = wholePart(static_cast<float>(minutes) / 60.0f);
  return {h, minutes - 60 * h};
}

void nameLine(PageWriter& page, const std::string& name, const PrinterRecord& printer) {
  const double length = static_cast<double>(name.size());
  if (controlString(printer, PrinterControl::ElongatedPrint).empty()) {
    page.line(std::string(static_cast<std::size_t>(roundWhole(35.0 - length / 2.0)), ' ') + name);
    return;
  }
  PrintJob& job = page.job();
  job.text(std::string(35 - name.size(), ' '));
  job.control(PrinterControl::ElongatedPrint);
  job.text(name);  // paper text: a stored control byte prints as '?'
  job.control(PrinterControl::ElongatedOff);
  page.line();
}

// Today's indices in the free columns 46 to 75 of rows 26 to 30, one to a
// row, each below its minimum marked.
constexpr std::size_t kIndexColumn = 46;
constexpr std::size_t kIndexWidth = 30;

std::vector<std::string> measuredIndexLines(const PatientRecord& r, const Dose& d) {
  const AdequacyIndices& a = d.indices;
  auto line = [](const char* label, const std::string& value) {
    std::string text = label;
    text.resize(18, ' ');
    return (text + value).substr(0, kIndexWidth);
  };
  return {
      line("spKt/V", markedIndexText(a.sp_ktv, 2, spKtVBelowMinimum(a.sp_ktv, r.n_wk))),
      line("eKt/V(art)", indexText(a.e_ktv, 2)),
      line("stdKt/V(no KR)", indexText(a.std_ktv, 2)),
      line("stdKt/V with KR", markedIndexText(d.std_ktv_with_kr, 2,
                                              stdKtVWithKrBelowMinimum(d.std_ktv_with_kr, r.n_wk))),
      line("URR", markedIndexText(a.urr, 1, urrBelowMinimum(a.urr, r.n_wk)) + (a.urr ? " %" : "")),
  };
}

// A line of the page with text from column 46 on.
std::string besideAt46(const std::string& line, const std::string& text) {
  std::string out = line;
  if (out.size() < kIndexColumn - 1) out.resize(kIndexColumn - 1, ' ');
  return out + text;
}

// The ideal time of a study with results is a short session: marked '*'.
bool shortIdealTime(const PatientRecord& r) {
  return !hasNoResults(r) && r.t_trgt > 0 && shortSession(r.t_trgt, r.n_wk, r.kr);
}

bool anyMark(const PatientRecord& r, const StudyDose& d) {
  const AdequacyIndices& m = d.measured.indices;
  const AdequacyIndices& p = d.predicted.indices;
  return spKtVBelowMinimum(m.sp_ktv, r.n_wk) || urrBelowMinimum(m.urr, r.n_wk) ||
         stdKtVWithKrBelowMinimum(d.measured.std_ktv_with_kr, r.n_wk) ||
         spKtVBelowMinimum(p.sp_ktv, r.n_wk) ||
         stdKtVWithKrBelowMinimum(d.predicted.std_ktv_with_kr, r.n_wk) || shortIdealTime(r);
}

// What a '*' means on this page, by the schedule's minimums.
std::string footnote(const PatientRecord& r) {
  if (r.n_wk == dose::kThriceWeekly)
    return "* below minimum, 3 dialyses/week: spKt/V 1.2, URR 65 %, 3 hrs if KR < 2";
  return "* below minimum, " + numberText(r.n_wk) +
         " dialyses/week: stdKt/V with residual clearance 2.1";
}

}  // namespace

std::span<const std::string_view> individualReportCitations() { return kCitations; }

void printIndividualPage(PageWriter& page, const PatientRecord& r, const SamplingFormat& format,
                         const PrinterRecord& printer, bool changed_after_entry) {
  // Computed before anything is printed, in the order the report defines.
  const float p = catabolicRate(r.g, r.vd);
  const float pe = catabolicRate(r.g_est, r.v_est);
  const float ge = static_cast<float>(roundWhole(r.g_est * 100.0f)) / 100.0f;
  const float e = r.wt2 == 0.0f ? 0.0f : static_cast<float>(roundWhole(r.v_est / r.wt2)) / 10.0f;
  const float volume_percent = ratio(r.vd, r.wt2 * 10.0f);
  const bool volume_warning = !hasNoResults(r) && volume_percent > kVolumeWarningPercent;

  page.line(std::string(25, ' ') + "KELVIDA ANALYSIS");
  nameLine(page, fitted(r.name, 17), printer);
  page.line("                         Study Date: " + r.date);
  page.line();
  page.line();
  page.line("UNIT #: " + fitted(r.unitno, 8) +
            "          Residual urea clearance: " + plainNumber(r.kr) + "ml/min");
  page.line();
  page.line("DIALYZER:");
  page.line("   Type: " + r.dialyzer);
  page.line("   Clearance:" + plainNumber(r.kd) + "ml/min at " + plainNumber(r.qb) +
            "ml/min blood flow");
  page.line();
  page.line("DIALYSIS PRESCRIPTION:");
  page.line("   " + plainNumber(r.n_wk) + "dialyses/week");
  const HoursMinutes duration = hoursMinutes(r.td_mean);
  page.line("   " + plainNumber(duration.hours) + "hr" + plainNumber(duration.minutes) +
            "min duration");
  page.line("   " + plainNumber(r.qb) + "ml/min blood flow rate");
  page.line();
  page.line("MEASURED VALUES:");
  page.line("                                  BUN (mg/dl)     WEIGHT (kg)");
  const auto& samples =
      format.order == SamplingOrder::kPrePostPre ? kPrePostPreSamples : kPostPrePostSamples;
  for (const SampleLine& s : samples)
    page.line(s.label + picture("###", r.*s.bun * 100.0f) + std::string(12, ' ') +
              picture("###.#", r.*s.weight));
  page.line(std::string(71, '_'));
  page.line();
  page.line("                           KINETIC ANALYSIS");
  page.line();
  // A study the model refused has no results: its number fields stay blank.
  const bool none = hasNoResults(r);
  auto shown = [none](const std::string& number) {
    return none ? std::string(number.size(), ' ') : number;
  };
  const StudyDose dose = studyDose(r, format.order);
  const std::vector<std::string> indices = measuredIndexLines(r, dose.measured);
  page.line(besideAt46("CALCULATED UREA NITROGEN LEVELS:", indices[0]));
  page.line(besideAt46("", indices[1]));
  page.line(besideAt46(
      "   Average pre-dialysis:            " + shown(picture("###", r.pre_mean * 100.0f)),
      indices[2]));
  page.line(besideAt46("  Average post-dialysis:            " +
                           shown(picture("###", (2.0f * r.tac - r.pre_mean) * 100.0f)),
                       indices[3]));
  page.line(besideAt46(
      "          Time-averaged:            " + shown(picture("###", r.tac * 100.0f)), indices[4]));
  page.line();
  page.line("UREA N Generation Rate:          " + shown(picture("##.##", r.g)) + " mg/min");
  page.line("Protein Catabolic Rate:         " + shown(picture("###.#", p)) + "  gm/day");
  page.line(std::string(34, ' ') + shown(picture("#.##", ratio(p, r.vd) * 580.0f)) +
            "  g/kg NBW/day (ideal = 0.8-1.4)");
  page.line("Volume of Distribution:         " + shown(picture("###.#", r.vd / 1000.0f)) +
            "  liters = " + shown(picture("##.#", volume_percent)) + " % of body weight");
  page.line();
  page.line("If VD = " + plainNumber(e) + "% of body wt:");
  page.line("     Effective Clearance:        " + shown(picture("###", r.kd_est)) + "   ml/min");
  page.line("     UREA N Generation Rate:    " + shown(plainNumber(ge)) +
            "mg/min  =  " + shown(picture("#.##", ratio(pe, r.v_est) * 580.0f)) + " g/kg NBW/day");
  page.line();
  page.line("TARGET VALUES (" + numberText(r.n_wk) + " dialyses/week):");
  page.line("     Time-averaged BUN:         " +
            shown(plainNumber(roundWhole(r.tac_trgt * 100.0f))) + "mg/dl");
  // A midweek BUN below the time-averaged one describes no real dialysis.
  const std::string pre_target =
      preTargetImpossible(r) ? " -- " : plainNumber(roundWhole(r.pre_trgt * 100.0f));
  page.line("     Midweek pre-dialysis BUN:  " + shown(pre_target) + "mg/dl");
  page.line();
  const HoursMinutes ideal = hoursMinutes(displayedIdealTime(r));
  page.line("     Ideal time on dialysis:    " + shown(plainNumber(ideal.hours)) + "hrs" +
            shown(plainNumber(ideal.minutes)) + "min" + (shortIdealTime(r) ? "*" : ""));
  // The dose of the dialysis just described.
  if (none) {
    page.line();
  } else {
    const Dose& at = dose.predicted;
    page.line("     Dose at that time:          spKt/V " +
              markedIndexText(at.indices.sp_ktv, 2, spKtVBelowMinimum(at.indices.sp_ktv, r.n_wk)) +
              "   stdKt/V with KR " +
              markedIndexText(at.std_ktv_with_kr, 2,
                              stdKtVWithKrBelowMinimum(at.std_ktv_with_kr, r.n_wk)));
  }
  page.line("Comments:");

  // Five comment rows, the first always empty: the volume warning, then the
  // sentence of flagged targets, then empty rows, so the references stay on
  // the same printer lines whatever is said.
  std::array<std::string, 5> comments;
  std::size_t next = 1;
  if (none) {
    comments[next++] = "     " + std::string(kNotCalculated);
  } else {
    if (volume_warning) {
      comments[next++] = "     DIALYZER &/OR ACCESS DEVICE MAY BE MALFUNCTIONING";
      comments[next++] = "     ESTIMATED CLEARANCES ARE MUCH LOWER THAN PREDICTED";
    }
    const std::string_view flag = targetFlagMessage(targetFlag(r));
    if (!flag.empty()) comments[next++] = "     " + std::string(flag);
  }
  // The last row is the journal's: nothing above reaches it.
  if (changed_after_entry) comments[4] = "     " + std::string(kChangedAfterEntry);
  for (const std::string& c : comments) page.line(c);

  for (std::size_t i = 0; i < std::size(kCitations); ++i)
    page.line((i == 0 ? std::string("References: ") : std::string(12, ' ')) +
              std::to_string(i + 1) + ") " + std::string(kCitations[i]));
  if (anyMark(r, dose)) page.line(footnote(r));
  page.formFeed();
}

}  // namespace kv
