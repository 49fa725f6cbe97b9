/*
 * Builds the field list of a patient form and supplies the drawing steps that form calls.
 * viewChangeScreen puts the list, the drawing functions and the F10 action into one FormMode and
 * hands it to a PatientForm, which runs the screen. draw paints everything from a cleared screen,
 * while showResults rewrites just the target BUN, the results panel and the adequacy indices. Both
 * take their values from the form's record, and rows and columns are fixed numbers that must agree
 * between them.
 */
#include "kelvida/screens/view_change.h"

#include <array>
#include <optional>
#include <string>

#include "kelvida/model/adequacy.h"
#include "kelvida/ui/kelvida.h"
#include "text/numtext.h"

namespace kv {

// Position in the list decides the screen row, so inserting or moving a field shifts those after
// it. The list is twelve fixed fields, three weights, three BUNs and two closing fields, twenty in
// all.
std::vector<FormField> viewChangeFields(const SamplingFormat& format) {
  using R = PatientRecord;
  using V = FormValue;
  // The samples in time order: pre-post-pre 1, 2, 3; post-pre-post 2, 3, 1.
  const bool ppp = format.order == SamplingOrder::kPrePostPre;
  // Member pointers let the rows change order while the record's slots stay put: in post-pre-post
  // order the first weight row edits wt2 and the last wt1.
  const std::array<float R::*, 3> weights =
      ppp ? std::array{&R::wt1, &R::wt2, &R::wt3} : std::array{&R::wt2, &R::wt3, &R::wt1};
  const std::array<float R::*, 3> buns =
      ppp ? std::array{&R::bun1, &R::bun2, &R::bun3} : std::array{&R::bun2, &R::bun3, &R::bun1};
  std::vector<FormField> fields = {
      {"PATIENT NAME:", "", V::kText, &recordField(&R::name)},
      {"UNIT NUMBER:", "", V::kText, &recordField(&R::unitno)},
      {"DATE OF STUDY:", "", V::kText, &recordField(&R::date)},
      {"DIALYZER TYPE:", "", V::kText, &recordField(&R::dialyzer), true},
      {"BLOOD FLOW RATE:", "ml/min", V::kWhole, &recordField(&R::qb), true},
      {"DIALYSATE FLOW RATE:", "ml/min", V::kWhole, &recordField(&R::qd), true},
      {"TIME BETWEEN DIALYSES:", "hrs", V::kHours, &recordField(&R::t_intrvl)},
      {"TIME ON THIS DIALYSIS:", "hrs", V::kHours, &recordField(&R::t_dial)},
      {"AVERAGE TIME ON DIALYSIS:", "hrs", V::kHours, &recordField(&R::td_mean)},
      {"NUMBER OF DIALYSES/WK:", " ", V::kWhole, &recordField(&R::n_wk)},
      {"RESIDUAL CLEARANCE:", "ml/min", V::kSingle, &recordField(&R::kr)},
      {"DIALYZER CLEARANCE:", "ml/min", V::kWhole, &recordField(&R::kd)},
  };
  // The label and the member share index i, so format.labels has to be in the same time order as
  // the arrays above.
  for (int i = 0; i < 3; ++i)
    fields.push_back({"WEIGHT " + format.labels[i] + " DIALYSIS:", "kg", V::kSingle,
                      &recordField(weights[i])});
  for (int i = 0; i < 3; ++i)
    fields.push_back({"BUN " + format.labels[i] + " DIALYSIS:", "mg/dl", V::kHundredths,
                      &recordField(buns[i])});
  fields.push_back({"ESTIMATED VD:", "% body wt =", V::kVolumePercent, &recordField(&R::v_est)});
  fields.push_back(
      {"DESIRED TIME-AVERAGED BUN:", "mg/dl", V::kHundredths, &recordField(&R::tac_trgt)});
  return fields;
}

namespace {

// The adequacy indices in rows 10 to 14, right of the fields, each "=" at
// column 58 like the results above them.
struct IndexLine {
  int row;
  const char* label;
  // An empty optional means there is no value to show; the panel then gets dashes instead of a
  // number.
  std::optional<double> AdequacyIndices::*value;
};
constexpr IndexLine kIndexLines[] = {
    {10, "Kt/V =", &AdequacyIndices::model_ktv},
    {11, "spKt/V =", &AdequacyIndices::sp_ktv},
    {12, "stdKt/V =", &AdequacyIndices::std_ktv},
    {13, "eKt/V =", &AdequacyIndices::e_ktv},
    {14, "URR =", &AdequacyIndices::urr},
};
// Must match the URR row in the table: both the percent sign and the value's unit are chosen by
// it.
constexpr int kUrrRow = 14;

void drawIndexLabels(Console& con) {
  for (const IndexLine& line : kIndexLines) {
    con.color(2);
    // Right-aligns the label to end at column 58: "Kt/V =" has 6 characters and starts at 53,
    // "stdKt/V =" has 9 and starts at 50.
    con.locate(line.row, 59 - static_cast<int>(std::char_traits<char>::length(line.label)));
    con.print(line.label);
  }
  con.color(6);
  con.locate(kUrrRow, 66);
  con.print("%");
}

// In the current colour, as the results panel.
void showIndexValues(Kelvida& k, const PatientRecord& r) {
  const AdequacyIndices indices = adequacyIndices(r, k.format.order);
  for (const IndexLine& line : kIndexLines) {
    const std::optional<double>& v = indices.*line.value;
    showPanelValue(k, line.row, v ? picture("##.##", *v) : "  --", line.row == kUrrRow ? "%" : "");
  }
}

void draw(PatientForm& form) {
  Kelvida& k = form.kelvida();
  Console& con = k.con;
  const PatientRecord& r = form.record();
  const FormMode& mode = form.mode();
  con.color(4);
  con.cls();
  con.locate(1, 1);
  con.print("               VIEW/CHANGE DATA FOR PT # " + plainNumber(form.position()) +
            "       (" + plainNumber(form.recordNumber()) + ")");
  // Form fields count from 1 but the vector from 0. With the offset of 2, field 1 stands on row 3
  // and field 20 on row 22.
  for (int f = 1; f <= static_cast<int>(mode.fields.size()); ++f) {
    const FormField& field = mode.fields[f - 1];
    const int row = mode.row_offset + f;
    con.color(2);
    con.locate(row, 1);
    con.print(field.label);
    con.color(3);
    con.locate(row, 36);
    con.printStored(form.shownText(f));  // stored data: control bytes as glyphs
    if (!field.unit.empty()) {
      con.color(6);
      con.locate(row, 45);
      con.print(field.unit);
    }
  }
  static constexpr const char* kResultLabels[] = {"  g =", "pcr =", " VD =", "    =", " TB ="};
  for (int i = 0; i < 5; ++i) {
    con.color(2);
    con.locate(4 + i, 54);
    con.print(kResultLabels[i]);
  }
  drawIndexLabels(con);
  // Set before the values because showIndexValues picks no colour of its own.
  con.color(3);
  showResultsPanel(k, r);
  showIndexValues(k, r);
  showEstimatedVolume(k, r);
}

void showResults(PatientForm& form) {
  Kelvida& k = form.kelvida();
  // Over the field as typed, which may have been wider.
  k.con.locate(22, 35);
  // Ten blanks clear columns 35 to 44 and stop just short of the unit at column 45.
  k.con.print(std::string(10, ' '));
  k.con.locate(22, 35);
  // The record holds the target at a hundredth of the mg/dl shown, so 0.8 appears as 80.
  k.con.print(picture("###", form.record().tac_trgt * 100.0f));
  k.con.print(std::string(7, ' '));  // what was typed beyond it, up to the unit
  showResultsPanel(k, form.record());
  showIndexValues(k, form.record());
}

}  // namespace

void viewChangeScreen(Kelvida& k) {
  FormMode mode;
  // showResults writes to row 22 directly, which is the last field's row only while this offset is
  // 2 and there are twenty fields.
  mode.row_offset = 2;
  mode.fields = viewChangeFields(k.format);
  mode.keeps_changes = true;
  mode.draw = draw;
  mode.on_f10 = [](PatientForm& form) { form.calculate(); };
  mode.show_results = showResults;
  PatientForm(k, std::move(mode)).run();
}

}  // namespace kv
