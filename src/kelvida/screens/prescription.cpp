/*
 * Lets the user try a changed dialysis prescription and see the predicted time, BUN and dose. The
 * screen is a PatientForm given this code's fields and three callbacks: draw paints everything,
 * predict computes new targets into the form's record, and showResults repaints the rows that
 * depend on them. The callbacks share no state but the form, so what predict stores in the record
 * is what the other two read. Both painting paths end in showDose, which derives the dose rows
 * afresh from the record and the weight gain.
 */
#include "kelvida/screens/prescription.h"

#include <optional>

#include "kelvida/state/kelvida.h"
#include "kelvida/state/screen_model_ui.h"
#include "model/dose.h"
#include "model/kinetic_model.h"
#include "model/pcr.h"
#include "model/prescription_targets.h"
#include "model/target_flag.h"
#include "text/numtext.h"

namespace kv {

std::vector<FormField> prescriptionFields() {
  using R = PatientRecord;
  using V = FormValue;
  using D = FormDerives;
  // The order fixes the rows: field n stands on row n + kRowOffset, so the eighth, the desired
  // BUN, is on row 16, where showResults rewrites it as shownText(8). The weight gain has no
  // record field; it is read through the form's weightGain().
  return {
      {"    DIALYZER TYPE:", "", V::kText, &recordField(&R::dialyzer), D::kDialyzerClearance},
      {"    BLOOD FLOW RATE:", "ml/min", V::kWhole, &recordField(&R::qb), D::kDialyzerClearance},
      {"    DIALYSATE FLOW RATE:", "ml/min", V::kWhole, &recordField(&R::qd),
       D::kDialyzerClearance},
      {"    NUMBER OF DIALYSES/WK:", " ", V::kWhole, &recordField(&R::n_wk)},
      {"    RESIDUAL CLEARANCE:", "ml/min", V::kSingle, &recordField(&R::kr)},
      {"    DIALYZER CLEARANCE:", "ml/min", V::kWhole, &recordField(&R::kd)},
      {"    AV WT GAIN BETWEEN DIALYSES:", "kg", V::kWeightGain, nullptr},
      {"    DESIRED TIME-AVERAGED BUN:", "mg/dl", V::kHundredths, &recordField(&R::tac_trgt)},
  };
}

namespace {

constexpr int kRowOffset = 8;

// Rows 17 to 19: shown, never edited.
struct ShownLine {
  int row;
  const char* label;
  const char* unit;
};
// The rows must agree with the numbers tested in predictionText, which answers a blank for a row
// it does not know, as for row 17.
constexpr ShownLine kPredictions[] = {
    {17, "", " "},
    {18, "    PREDICTED TIME ON DIALYSIS:", "hrs"},
    {19, "    AVERAGE PRE-DIALYSIS BUN:", "mg/dl"},
};

// A time below 0 needs no dialysis: 0, its flag on row 25. A midweek BUN
// below the time-averaged one describes no dialysis: "--".
std::string predictionText(const PatientRecord& r, int row) {
  if (row == 18) return roundedText(displayedIdealTime(r), 1.0 / 6, 10);
  if (row == 19) return preTargetImpossible(r) ? "--" : roundedText(r.pre_trgt, 100, 1);
  return " ";
}

// The dose rows: row 20 the dose of the predicted time, rows 22
// and 23 the times for the schedule's minimum and target dose.
constexpr int kDoseRow = 20;
constexpr int kTimeRows[] = {22, 23};

TargetInputs trialInputs(PatientForm& form) {
  // The form holds kg and the inputs take grams: a gain of 2.5 becomes 2500. An exact 0 is
  // replaced by 25, so W is never 0; a negative gain passes through unchanged.
  float W = form.weightGain() * 1000.0f;
  if (W == 0) W = 25;  // a cycle without any weight change
  return targetInputsOf(form.record(), W);
}

// A value in the current colour, or marked in the warning colour.
void printIndex(Console& con, const std::optional<double>& v, int decimals, bool below,
                int colour) {
  // A missing value keeps the normal colour even if `below` is set.
  con.color(v && below ? kWarningColour : colour);
  con.print(markedIndexText(v, decimals, below));
  con.color(colour);
}

void showDose(PatientForm& form) {
  Console& con = form.io().con;
  const PatientRecord& r = form.record();
  // The colour in force on entry becomes the colour of the values and is put back after each label
  // or warning, so a caller sets it first, as draw does with kAnswerColour.
  const int colour = con.screen().foreground();
  const TargetInputs in = trialInputs(form);
  const float post_weight = modelledPostWeight(r, form.format().order);
  const bool flagged = targetFlag(r) != TargetFlag::None || preTargetImpossible(r);
  // Flagged targets describe no usable dialysis, so an empty Dose stands in and no index has a
  // value; the times for the two wanted doses are still worked out.
  const Dose d =
      flagged ? Dose{} : predictedDose(in, Targets{r.tac_trgt, r.t_trgt, r.pre_trgt}, post_weight);
  const DoseTimes times = timesForDoses(in, post_weight);

  con.color(kQuestionColour);
  con.locate(kDoseRow, 1);
  // The label's 31 characters and 49 blanks fill all 80 columns, wiping the values of an earlier
  // trial before the new ones are printed over the blanks.
  con.print("    DOSE AT THE PREDICTED TIME:" + std::string(49, ' '));
  con.locate(kDoseRow, kFormValueColumn);
  con.color(colour);
  con.print("spKt/V ");
  printIndex(con, d.indices.sp_ktv, 2, spKtVBelowMinimum(d.indices.sp_ktv, r.n_wk), colour);
  con.print("  stdKt/V(KR) ");
  printIndex(con, d.std_ktv_with_kr, 2, stdKtVWithKrBelowMinimum(d.std_ktv_with_kr, r.n_wk),
             colour);
  con.print("  URR ");
  printIndex(con, d.indices.urr, 1, urrBelowMinimum(d.indices.urr, r.n_wk), colour);
  // The percent sign goes with a number only, not with a missing URR.
  if (d.indices.urr) con.print(" %");

  // Same order as kTimeRows: the minimum dose on row 22, the target dose on row 23.
  const DoseTime* for_dose[] = {&times.for_minimum, &times.for_target};
  for (int i = 0; i < 2; ++i) {
    const int row = kTimeRows[i];
    const DoseTime& t = *for_dose[i];
    con.color(kQuestionColour);
    con.locate(row, 1);
    const std::string label = std::string("    TIME FOR ") + doseIndexName(times.index) +
                              (times.index == DoseIndex::StdKtVWithKr ? "(KR) " : " ") +
                              indexText(t.dose, 1) + ":";
    con.print(label + std::string(80 - label.size(), ' '));
    con.color(colour);
    con.locate(row, kFormValueColumn);
    // Without targets no time gives the dose: the value is "--" and the unit column says why.
    con.print(t.targets ? roundedText(t.targets->t_trgt, 1.0 / 6, 10) : "--");
    con.color(kUnitColour);
    con.locate(row, kFormUnitColumn);
    con.print(t.targets ? "hrs" : "NOT REACHABLE");
    con.color(colour);
  }
}

void draw(PatientForm& form) {
  Console& con = form.io().con;
  const PatientRecord& r = form.record();
  con.cls();
  con.color(kBrown);
  con.locate(1, 1);
  con.print("         PRESCRIPTION VARIABLES FOR PT # " + plainNumber(form.position()) + "      (" +
            plainNumber(form.recordNumber()) + ")");
  con.color(kHeadingColour);
  con.locate(3, 1);
  con.printStored(r.name);
  con.locate(4, 1);
  con.print("  UNIT NUMBER: ");
  con.printStored(r.unitno);
  con.locate(5, 1);
  con.print("  STUDY DATE: ");
  con.printStored(r.date);
  con.locate(6, 1);
  con.print("           VD = " + picture("##.##", r.vd / 1000.0f) + " liters");
  // VD is in ml and the weight in kg, so dividing by ten times the weight gives percent: 35000 /
  // (70 * 10) = 50. The test keeps a missing or zero weight out of the division.
  if (r.wt2 > 1) con.print("    (" + picture("##.#", r.vd / (r.wt2 * 10.0f)) + " % BW)");
  con.locate(7, 1);
  con.print("            G = " + picture("##.##", r.g) + " mg/min");
  if (r.vd > 1)
    con.print("    (pcr = " + picture("#.##", pcrOrZero(r.g, r.vd)) + " gm/kg NBW/day)");

  form.drawFields();
  for (const ShownLine& line : kPredictions) {
    con.color(kQuestionColour);
    con.locate(line.row, kFormLabelColumn);
    con.print(line.label);
    con.color(kAnswerColour);
    con.locate(line.row, kFormValueColumn);
    con.print(predictionText(r, line.row));
    con.color(kUnitColour);
    con.locate(line.row, kFormUnitColumn);
    con.print(line.unit);
  }
  con.color(kQuestionColour);
  con.locate(21, 1);
  con.print("          (changes made here are temporary, data files are unaltered)");
  // The dose of the stored prescription, until F10 shows the trial's.
  con.color(kAnswerColour);
  showDose(form);
}

// The targets the changed prescription gives on the record's G and VD.
void predict(PatientForm& form) {
  ConsoleKeys& io = form.io();
  PatientRecord& r = form.record();
  const TargetInputs in = trialInputs(form);
  ScreenModelUi ui(io.con, io.kb);
  try {
    // All three targets are stored only after the calculation has returned, so a
    // CalculationFailure leaves the previous set whole instead of mixing old and new values.
    const Targets t = prescriptionTargets(in, form.parameters(), ui);
    r.tac_trgt = t.tac_trgt;
    r.t_trgt = t.t_trgt;
    r.pre_trgt = t.pre_trgt;
  } catch (const CalculationFailure&) {
    form.screenReaction();
  }
}

// Rows 16 to 19: the target, the blank line and the two predictions.
void showResults(PatientForm& form) {
  Console& con = form.io().con;
  for (int row = 16; row <= 19; ++row) {
    // Blanked first, since a shorter text such as "--" would leave the tail of the old number
    // standing.
    con.locate(row, kFormValueColumn);
    con.print(std::string(9, ' '));  // the whole field, up to the unit column
    con.locate(row, kFormValueColumn);
    con.print(row == 16 ? form.shownText(8) : predictionText(form.record(), row));
  }
  showDose(form);
}

}  // namespace

void prescriptionScreen(Kelvida& k) {
  FormMode mode;
  mode.row_offset = kRowOffset;
  mode.fields = prescriptionFields();
  // This goes with the notice on row 21 that changes are temporary: a trial must not reach the
  // data file.
  mode.keeps_changes = false;
  mode.draw = draw;
  mode.on_f10 = predict;
  mode.show_results = showResults;
  PatientForm(k, std::move(mode)).run();
}

}  // namespace kv
