#include "kelvida/reports/individual_report.h"

#include <array>
#include <string>

#include "kelvida/model/target_flag.h"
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
  job.text(name);
  job.control(PrinterControl::ElongatedOff);
  page.line();
}

}  // namespace

std::span<const std::string_view> individualReportCitations() { return kCitations; }

void printIndividualPage(PageWriter& page, const PatientRecord& r, const SamplingFormat& format,
                         const PrinterRecord& printer) {
  // Computed before anything is printed, in the order the report defines.
  const float p = catabolicRate(r.g, r.vd);
  const float pe = catabolicRate(r.g_est, r.v_est);
  const float ge = static_cast<float>(roundWhole(r.g_est * 100.0f)) / 100.0f;
  const float e = r.wt2 == 0.0f ? 0.0f : static_cast<float>(roundWhole(r.v_est / r.wt2)) / 10.0f;
  const float volume_percent = ratio(r.vd, r.wt2 * 10.0f);
  const bool volume_warning = volume_percent > kVolumeWarningPercent;

  page.line(std::string(25, ' ') + "KELVIDA ANALYSIS");
  nameLine(page, fitted(r.name, 17), printer);
  page.line("                         Study Date: " + r.date);
  page.line();
  page.line();
  page.line("UNIT #: " + fitted(r.unitno, 8) + "          Residual urea clearance: " +
            plainNumber(r.kr) + "ml/min");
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
  page.line("CALCULATED UREA NITROGEN LEVELS:");
  page.line();
  page.line("   Average pre-dialysis:            " + picture("###", r.pre_mean * 100.0f));
  page.line("  Average post-dialysis:            " +
            picture("###", (2.0f * r.tac - r.pre_mean) * 100.0f));
  page.line("          Time-averaged:            " + picture("###", r.tac * 100.0f));
  page.line();
  page.line("UREA N Generation Rate:          " + picture("##.##", r.g) + " mg/min");
  page.line("Protein Catabolic Rate:         " + picture("###.#", p) + "  gm/day");
  page.line(std::string(34, ' ') + picture("#.##", ratio(p, r.vd) * 580.0f) +
            "  g/kg NBW/day (ideal = 0.8-1.4)");
  page.line("Volume of Distribution:         " + picture("###.#", r.vd / 1000.0f) +
            "  liters = " + picture("##.#", volume_percent) + " % of body weight");
  page.line();
  page.line("If VD = " + plainNumber(e) + "% of body wt:");
  page.line("     Effective Clearance:        " + picture("###", r.kd_est) + "   ml/min");
  page.line("     UREA N Generation Rate:    " + plainNumber(ge) + "mg/min  =  " +
            picture("#.##", ratio(pe, r.v_est) * 580.0f) + " g/kg NBW/day");
  page.line();
  page.line("TARGET VALUES (" + numberText(r.n_wk) + " dialyses/week):");
  page.line("     Time-averaged BUN:         " + plainNumber(roundWhole(r.tac_trgt * 100.0f)) +
            "mg/dl");
  page.line("     Midweek pre-dialysis BUN:  " + plainNumber(roundWhole(r.pre_trgt * 100.0f)) +
            "mg/dl");
  page.line();
  const HoursMinutes ideal = hoursMinutes(displayedIdealTime(r));
  page.line("     Ideal time on dialysis:    " + plainNumber(ideal.hours) + "hrs" +
            plainNumber(ideal.minutes) + "min");
  page.line();
  page.line("Comments:");

  // Five comment rows, the first always empty: the volume warning, then the
  // sentence of flagged targets, then empty rows, so the references stay on
  // the same printer lines whatever is said.
  std::array<std::string, 5> comments;
  std::size_t next = 1;
  if (volume_warning) {
    comments[next++] = "     DIALYZER &/OR ACCESS DEVICE MAY BE MALFUNCTIONING";
    comments[next++] = "     ESTIMATED CLEARANCES ARE MUCH LOWER THAN PREDICTED";
  }
  const std::string_view flag = targetFlagMessage(targetFlag(r));
  if (!flag.empty()) comments[next++] = "     " + std::string(flag);
  for (const std::string& c : comments) page.line(c);

  for (std::size_t i = 0; i < std::size(kCitations); ++i)
    page.line((i == 0 ? std::string("References: ") : std::string(12, ' ')) +
              std::to_string(i + 1) + ") " + std::string(kCitations[i]));
  page.formFeed();
}

}  // namespace kv
