// The page of the individual patient report, against pages written out by
// hand line by line from the report's layout.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kelvida/reports/individual_report.h"
#include "support/test_env.h"

namespace kv::test {
namespace {

// A calculated study with round figures: P = 86.6 g/day, Pe = 89.5 g/day,
// VD 57.1 % of Wt-2, V-est 60 % of it. Worked by hand from the published
// formulas: today spKt/V 1.1410, eKt/V 0.9884, stdKt/V 1.9307 and with KR
// (+ 10080 x 1.5 / 40000) 2.3087, URR 62.5 %; at the ideal time of 250 min
// (80 -> 30 mg/dl, W = 2.25 kg down to 70 kg) spKt/V 1.1603 and stdKt/V
// with KR 2.3547.
PatientRecord study() {
  PatientRecord r;
  r.name = "WASHINGTON, MARTA";  // all 17 places used
  r.unitno = "A1234567";
  r.date = "03/14/89";
  r.dialyzer = "HEMO-180";
  r.qb = 300;
  r.td_mean = 225;
  r.t_dial = 225;
  r.t_intrvl = 2640;
  r.n_wk = 3;
  r.kr = 1.5f;
  r.kd = 180;
  r.wt1 = 72;
  r.wt2 = 70;
  r.wt3 = 72.5f;
  r.bun1 = 0.80f;
  r.bun2 = 0.30f;
  r.bun3 = 0.75f;
  r.v_est = 42000;
  r.tac_trgt = 0.55f;
  r.kd_est = 175;
  r.t_trgt = 250;
  r.pre_mean = 0.85f;
  r.pre_trgt = 0.80f;
  r.tac = 0.58f;
  r.vd = 40000;
  r.g = 8;
  r.g_est = 8.25f;
  return r;
}

PrinterRecord readablePrinter() {
  PrinterRecord p;
  p.form_feed = "<FF>";
  p.elongated_print = "<EL>";
  p.elongated_off = "<EO>";
  p.margin_col0 = "<M0>";
  p.margin_col5 = "<M5>";
  return p;
}

// A page written as text lines: each line gets CR LF, the page ends in <FF>.
std::string printed(const std::string& lines) {
  std::istringstream in(lines);
  std::string out, line;
  std::getline(in, line);  // the raw string starts with a line end
  while (std::getline(in, line)) out += line + "\r\n";
  return out + "<FF>";
}

std::string render(const PatientRecord& r, const SamplingFormat& f, const PrinterRecord& p) {
  TestEnv env(false);
  {
    PrintJob job(env.con, p);
    PageWriter page(job);
    printIndividualPage(page, r, f, p);
    job.finish();
  }
  return env.printer.jobs.at(0);
}

// The lines of a printed page, CR LF removed.
std::vector<std::string> pageLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(bytes.substr(at, end - at));
  return lines;
}

const char* const kReferences = R"(
References: 1) Sargent JA, Gotch FA, Kidney Int 7(suppl 2):S-35, 1975
            2) Ibid, Kidney Int 18(suppl 10):S-2, 1980
            3) Lowrie EG et al, NEJM 305:1176, 1981
            4) Kidney Int 24:487,1983)";

TEST(IndividualPage, PrePostPreWithElongatedName) {
  const std::string expected =
      printed(std::string(R"(
                         KELVIDA ANALYSIS
                  <EL>WASHINGTON, MARTA<EO>
                         Study Date: 03/14/89


UNIT #: A1234567          Residual urea clearance:  1.5 ml/min

DIALYZER:
   Type: HEMO-180
   Clearance: 180 ml/min at  300 ml/min blood flow

DIALYSIS PRESCRIPTION:
    3 dialyses/week
    3 hr 45 min duration
    300 ml/min blood flow rate

MEASURED VALUES:
                                  BUN (mg/dl)     WEIGHT (kg)
    before 1st dialysis:             80             72.0
     after 1st dialysis:             30             70.0
    before 2nd dialysis:             75             72.5
_______________________________________________________________________

                           KINETIC ANALYSIS

CALCULATED UREA NITROGEN LEVELS:             spKt/V            1.14*
                                             eKt/V(art)        0.99
   Average pre-dialysis:             85      stdKt/V(no KR)    1.93
  Average post-dialysis:             31      stdKt/V with KR   2.31
          Time-averaged:             58      URR               62.5* %

UREA N Generation Rate:           8.00 mg/min
Protein Catabolic Rate:          86.6  gm/day
                                  1.26  g/kg NBW/day (ideal = 0.8-1.4)
Volume of Distribution:          40.0  liters = 57.1 % of body weight

If VD =  60 % of body wt:
     Effective Clearance:        175   ml/min
     UREA N Generation Rate:     8.25 mg/min  =  1.24 g/kg NBW/day

TARGET VALUES (3 dialyses/week):
     Time-averaged BUN:          55 mg/dl
     Midweek pre-dialysis BUN:   80 mg/dl

     Ideal time on dialysis:     4 hrs 10 min
     Dose at that time:          spKt/V 1.16*   stdKt/V with KR 2.35
Comments:





)") + (kReferences + 1) +
              "\n" + "* below minimum, 3 dialyses/week: spKt/V 1.2, URR 65 %, 3 hrs if KR < 2");
  EXPECT_EQ(render(study(), prePostPre(), readablePrinter()), expected);
}

// Post-pre-post order, a printer without elongated print, and a volume one
// ml above three quarters of the weight: the warning in the comment rows.
TEST(IndividualPage, PostPrePostWithoutElongatedPrintAndWithTheVolumeWarning) {
  PatientRecord r = study();
  r.vd = 52501;
  PrinterRecord p = readablePrinter();
  p.elongated_print.clear();
  const std::string expected =
      printed(std::string(R"(
                         KELVIDA ANALYSIS
                           WASHINGTON, MARTA
                         Study Date: 03/14/89


UNIT #: A1234567          Residual urea clearance:  1.5 ml/min

DIALYZER:
   Type: HEMO-180
   Clearance: 180 ml/min at  300 ml/min blood flow

DIALYSIS PRESCRIPTION:
    3 dialyses/week
    3 hr 45 min duration
    300 ml/min blood flow rate

MEASURED VALUES:
                                  BUN (mg/dl)     WEIGHT (kg)
     after 1st dialysis:             30             70.0
    before 2nd dialysis:             75             72.5
     after 2nd dialysis:             80             72.0
_______________________________________________________________________

                           KINETIC ANALYSIS

CALCULATED UREA NITROGEN LEVELS:             spKt/V            -0.03*
                                             eKt/V(art)        0.00
   Average pre-dialysis:             85      stdKt/V(no KR)    0.00
  Average post-dialysis:             31      stdKt/V with KR   0.29
          Time-averaged:             58      URR               -6.7* %

UREA N Generation Rate:           8.00 mg/min
Protein Catabolic Rate:          90.2  gm/day
                                  1.00  g/kg NBW/day (ideal = 0.8-1.4)
Volume of Distribution:          52.5  liters = 75.0 % of body weight

If VD =  60 % of body wt:
     Effective Clearance:        175   ml/min
     UREA N Generation Rate:     8.25 mg/min  =  1.24 g/kg NBW/day

TARGET VALUES (3 dialyses/week):
     Time-averaged BUN:          55 mg/dl
     Midweek pre-dialysis BUN:   80 mg/dl

     Ideal time on dialysis:     4 hrs 10 min
     Dose at that time:          spKt/V 1.13*   stdKt/V with KR 2.23
Comments:

     DIALYZER &/OR ACCESS DEVICE MAY BE MALFUNCTIONING
     ESTIMATED CLEARANCES ARE MUCH LOWER THAN PREDICTED


)") + (kReferences + 1) +
              "\n" + "* below minimum, 3 dialyses/week: spKt/V 1.2, URR 65 %, 3 hrs if KR < 2");
  EXPECT_EQ(render(r, postPrePost(), p), expected);
}

// Exactly three quarters of the weight gives no warning; the references
// are on lines 53 to 56 either way.
TEST(IndividualPage, VolumeWarningOnlyAboveThreeQuartersOfTheWeight) {
  struct Case {
    float vd;
    bool warned;
  };
  for (const Case c : {Case{52500, false}, Case{52501, true}}) {
    PatientRecord r = study();
    r.vd = c.vd;
    const std::vector<std::string> lines = pageLines(render(r, prePostPre(), readablePrinter()));
    ASSERT_EQ(lines.size(), 57u) << c.vd;
    EXPECT_EQ(lines[46], "Comments:");
    EXPECT_EQ(lines[47], "");
    EXPECT_EQ(lines[48], c.warned ? "     DIALYZER &/OR ACCESS DEVICE MAY BE MALFUNCTIONING" : "")
        << c.vd;
    EXPECT_EQ(lines[49], c.warned ? "     ESTIMATED CLEARANCES ARE MUCH LOWER THAN PREDICTED" : "")
        << c.vd;
    EXPECT_EQ(lines[50], "");
    EXPECT_EQ(lines[51], "");
    EXPECT_EQ(lines[52].substr(0, 15), "References: 1) ") << c.vd;
    EXPECT_EQ(lines[55].substr(0, 15), "            4) ") << c.vd;
  }
}

// A flagged target prints its sentence in the comment rows, below the
// volume warning when there is one; a time below 0 prints as 0 hours 0 min.
TEST(IndividualPage, FlaggedTargetsPrintTheirSentence) {
  PatientRecord r = study();
  r.t_trgt = -95;  // the residual clearance alone keeps the BUN below the target
  std::vector<std::string> lines = pageLines(render(r, prePostPre(), readablePrinter()));
  ASSERT_EQ(lines.size(), 57u);
  EXPECT_EQ(lines[44], "     Ideal time on dialysis:     0 hrs 0 min");
  EXPECT_EQ(lines[45], "     Dose at that time:          spKt/V --   stdKt/V with KR --");
  EXPECT_EQ(lines[48], "     RESIDUAL CLEARANCE ALONE REACHES THE TARGET");
  EXPECT_EQ(lines[49], "");

  r.vd = 60000;
  r.t_trgt = 3400;  // 3400 min x 3 is longer than the week
  lines = pageLines(render(r, prePostPre(), readablePrinter()));
  ASSERT_EQ(lines.size(), 57u);
  EXPECT_EQ(lines[44], "     Ideal time on dialysis:     56 hrs 40 min");
  EXPECT_EQ(lines[49], "     ESTIMATED CLEARANCES ARE MUCH LOWER THAN PREDICTED");
  EXPECT_EQ(lines[50], "     TARGET TIME LONGER THAN THE DIALYSIS CYCLE");
  EXPECT_EQ(lines[51], "");
  EXPECT_EQ(lines[52].substr(0, 15), "References: 1) ");
}

// A study the model refused is stored with zero results: it prints no
// number for any of them (not a PCR of 0 "(ideal = 0.8-1.4)", not 0 litres,
// not an ideal time of 0 hrs 0 min), the sentence in the comment rows, and
// still today's indices, which come from the measured BUN alone.
TEST(IndividualPage, RefusedStudyPrintsNoResultAsANumber) {
  PatientRecord r = study();
  r.tac_trgt = r.pre_trgt = r.pre_mean = r.tac = r.g = r.vd = r.g_est = 0;
  r.t_trgt = r.kd_est = 0;
  const std::vector<std::string> lines = pageLines(render(r, prePostPre(), readablePrinter()));
  ASSERT_EQ(lines.size(), 57u);
  const std::vector<std::string> expected = {
      "CALCULATED UREA NITROGEN LEVELS:             spKt/V            1.14*",
      "                                             eKt/V(art)        0.99",
      "   Average pre-dialysis:                     stdKt/V(no KR)    1.93",
      "  Average post-dialysis:                     stdKt/V with KR   --",
      "          Time-averaged:                     URR               62.5* %",
      "",
      "UREA N Generation Rate:                mg/min",
      "Protein Catabolic Rate:                gm/day",
      "                                        g/kg NBW/day (ideal = 0.8-1.4)",
      "Volume of Distribution:                liters =      % of body weight",
      "",
      "If VD =  60 % of body wt:",
      "     Effective Clearance:              ml/min",
      "     UREA N Generation Rate:       mg/min  =       g/kg NBW/day",
      "",
      "TARGET VALUES (3 dialyses/week):",
      "     Time-averaged BUN:            mg/dl",
      "     Midweek pre-dialysis BUN:     mg/dl",
      "",
      "     Ideal time on dialysis:       hrs   min",
      "",
      "Comments:",
      "",
      "     NOT CALCULATED - RE-EXAMINE ENTERED DATA",
      "",
      "",
      "",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 25, lines.begin() + 52), expected);
  EXPECT_EQ(lines[52].substr(0, 15), "References: 1) ");

  // With no weight after the first dialysis nothing divides by it either.
  r.wt2 = 0;
  r.v_est = 0;
  EXPECT_EQ(pageLines(render(r, prePostPre(), readablePrinter()))[48],
            "     NOT CALCULATED - RE-EXAMINE ENTERED DATA");
}

// A midweek BUN target below the time-averaged one is no dialysis: "--".
TEST(IndividualPage, ImpossibleMidweekTargetPrintsAsDashes) {
  PatientRecord r = study();
  r.pre_trgt = 0.50f;
  const std::vector<std::string> lines = pageLines(render(r, prePostPre(), readablePrinter()));
  EXPECT_EQ(lines[42], "     Midweek pre-dialysis BUN:   -- mg/dl");
  EXPECT_EQ(lines[41], "     Time-averaged BUN:          55 mg/dl");
  EXPECT_EQ(lines[45], "     Dose at that time:          spKt/V --   stdKt/V with KR --");
}

// Twice weekly: the footnote names the schedule's own minimum, and a
// thrice-weekly time under three hours with little residual function is marked.
TEST(IndividualPage, FootnoteByScheduleAndTheShortSessionMark) {
  PatientRecord twice = study();
  twice.n_wk = 2;
  twice.kr = 0;
  std::vector<std::string> lines = pageLines(render(twice, prePostPre(), readablePrinter()));
  ASSERT_EQ(lines.size(), 57u);
  EXPECT_EQ(lines[25].substr(45), "spKt/V            1.14") << "no thrice-weekly minimum";
  EXPECT_EQ(lines[56], "* below minimum, 2 dialyses/week: stdKt/V with residual clearance 2.1");

  PatientRecord short_session = study();
  short_session.kr = 1.9f;
  short_session.t_trgt = 170;
  lines = pageLines(render(short_session, prePostPre(), readablePrinter()));
  EXPECT_EQ(lines[44], "     Ideal time on dialysis:     2 hrs 50 min*");
  short_session.kr = 2;
  lines = pageLines(render(short_session, prePostPre(), readablePrinter()));
  EXPECT_EQ(lines[44], "     Ideal time on dialysis:     2 hrs 50 min");
}

}  // namespace
}  // namespace kv::test
