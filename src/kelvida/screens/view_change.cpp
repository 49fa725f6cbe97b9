#include "kelvida/screens/view_change.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "kelvida/state/kelvida.h"
#include "model/adequacy.h"
#include "model/dose.h"
#include "text/numtext.h"

namespace kv {

std::vector<FormField> viewChangeFields(const SamplingFormat& format) {
  using R = PatientRecord;
  using V = FormValue;
  using D = FormDerives;
  // Name, unit number and date are stored as typed; no result depends on them.
  constexpr bool kNoCalculation = false;
  // The samples in time order: pre-post-pre 1, 2, 3; post-pre-post 2, 3, 1.
  const bool ppp = format.order == SamplingOrder::kPrePostPre;
  const std::array<float R::*, 3> weights =
      ppp ? std::array{&R::wt1, &R::wt2, &R::wt3} : std::array{&R::wt2, &R::wt3, &R::wt1};
  const std::array<float R::*, 3> buns =
      ppp ? std::array{&R::bun1, &R::bun2, &R::bun3} : std::array{&R::bun2, &R::bun3, &R::bun1};
  std::vector<FormField> fields = {
      {"PATIENT NAME:", "", V::kText, &recordField(&R::name), D::kNothing, kNoCalculation},
      {"UNIT NUMBER:", "", V::kText, &recordField(&R::unitno), D::kNothing, kNoCalculation},
      {"DATE OF STUDY:", "", V::kText, &recordField(&R::date), D::kNothing, kNoCalculation},
      {"DIALYZER TYPE:", "", V::kText, &recordField(&R::dialyzer), D::kDialyzerClearance},
      {"BLOOD FLOW RATE:", "ml/min", V::kWhole, &recordField(&R::qb), D::kDialyzerClearance},
      {"DIALYSATE FLOW RATE:", "ml/min", V::kWhole, &recordField(&R::qd), D::kDialyzerClearance},
      {"TIME BETWEEN DIALYSES:", "hrs", V::kHours, &recordField(&R::t_intrvl)},
      {"TIME ON THIS DIALYSIS:", "hrs", V::kHours, &recordField(&R::t_dial)},
      {"AVERAGE TIME ON DIALYSIS:", "hrs", V::kHours, &recordField(&R::td_mean)},
      {"NUMBER OF DIALYSES/WK:", " ", V::kWhole, &recordField(&R::n_wk)},
      {"RESIDUAL CLEARANCE:", "ml/min", V::kSingle, &recordField(&R::kr)},
      {"DIALYZER CLEARANCE:", "ml/min", V::kWhole, &recordField(&R::kd)},
  };
  for (int i = 0; i < 3; ++i)
    fields.push_back({"WEIGHT " + format.labels[i] + " DIALYSIS:", "kg", V::kSingle,
                      &recordField(weights[i]),
                      weights[i] == &R::wt2 ? D::kVolumeAtRatio : D::kNothing});
  for (int i = 0; i < 3; ++i)
    fields.push_back(
        {"BUN " + format.labels[i] + " DIALYSIS:", "mg/dl", V::kHundredths, &recordField(buns[i])});
  fields.push_back({"ESTIMATED VD:", "% body wt =", V::kVolumePercent, &recordField(&R::v_est),
                    D::kVolumeRatio});
  fields.push_back(
      {"DESIRED TIME-AVERAGED BUN:", "mg/dl", V::kHundredths, &recordField(&R::tac_trgt)});
  return fields;
}

namespace {

// The dose beside the fields, in the free columns 52 to 80 of rows 9 to 15,
// each "=" at column 67: on row 9 the predicted spKt/V at the ideal time,
// on rows 10 to 14 today's indices, on row 15 today's stdKt/V with KR. A
// value below its minimum is marked '*' and drawn in the warning colour.
struct IndexLine {
  int row;
  const char* label;
  const char* unit;
};
constexpr IndexLine kIndexLines[] = {
    {9, "spKt/V at TB =", ""},    {10, "Kt/V =", ""},       {11, "spKt/V =", ""},
    {12, "stdKt/V(no KR) =", ""}, {13, "eKt/V(art) =", ""}, {14, "URR =", "%"},
    {15, "stdKt/V(KR) =", ""},
};
constexpr int kEqualsColumn = 67;
constexpr int kIndexValueColumn = 69;

struct ShownIndex {
  std::optional<double> value;
  bool below;
};

ShownIndex indexOnRow(int row, const PatientRecord& r, const StudyDose& d) {
  const AdequacyIndices& a = d.measured.indices;
  switch (row) {
    case 9:
      return {d.predicted.indices.sp_ktv, spKtVBelowMinimum(d.predicted.indices.sp_ktv, r.n_wk)};
    case 10: return {a.model_ktv, false};
    case 11: return {a.sp_ktv, spKtVBelowMinimum(a.sp_ktv, r.n_wk)};
    case 12: return {a.std_ktv, false};
    case 13: return {a.e_ktv, false};
    case 14: return {a.urr, urrBelowMinimum(a.urr, r.n_wk)};
    default:
      return {d.measured.std_ktv_with_kr,
              stdKtVWithKrBelowMinimum(d.measured.std_ktv_with_kr, r.n_wk)};
  }
}

void drawIndexLabels(Console& con) {
  for (const IndexLine& line : kIndexLines) {
    con.color(kQuestionColour);
    con.locate(line.row,
               kEqualsColumn + 1 - static_cast<int>(std::char_traits<char>::length(line.label)));
    con.print(line.label);
  }
}

// In the current colour, as the results panel; the unit behind in the unit colour,
// blanks to column 80 so no tail of a wider value stays. A value too wide
// for its picture ("%" and the number) is cut at the screen's edge.
void showIndexValues(Console& con, SamplingOrder order, const PatientRecord& r) {
  constexpr std::size_t kWidth = 80 - kIndexValueColumn + 1;
  const StudyDose dose = studyDose(r, order);
  const int colour = con.screen().foreground();
  for (const IndexLine& line : kIndexLines) {
    const ShownIndex shown = indexOnRow(line.row, r, dose);
    std::string value = shown.value ? picture("##.##", *shown.value) : "  --";
    if (shown.value && shown.below) value += "*";
    value = value.substr(0, kWidth);
    // The unit at column 76, behind the picture and its mark.
    std::string unit = value.size() > 6 ? "" : std::string(7 - value.size(), ' ') + line.unit;
    unit.resize(kWidth - std::min(kWidth, value.size() + unit.size()) + unit.size(), ' ');
    con.locate(line.row, kIndexValueColumn);
    con.color(shown.value && shown.below ? kWarningColour : colour);
    con.print(value);
    con.color(kUnitColour);
    con.print(unit);
    con.color(colour);
  }
}

void draw(PatientForm& form) {
  Console& con = form.io().con;
  const PatientRecord& r = form.record();
  con.color(kHeadingColour);
  con.cls();
  con.locate(1, 1);
  con.print("               VIEW/CHANGE DATA FOR PT # " + plainNumber(form.position()) +
            "       (" + plainNumber(form.recordNumber()) + ")");
  form.drawFields();
  static constexpr const char* kResultLabels[] = {"  g =", "pcr =", " VD =", "    =", " TB ="};
  for (int i = 0; i < 5; ++i) {
    con.color(kQuestionColour);
    con.locate(4 + i, 54);
    con.print(kResultLabels[i]);
  }
  drawIndexLabels(con);
  con.color(kAnswerColour);
  showResultsPanel(con, r);
  showIndexValues(con, form.format().order, r);
  showEstimatedVolume(con, r);
}

void showResults(PatientForm& form) {
  Console& con = form.io().con;
  // Over the field as typed, which may have been wider.
  con.locate(22, kFormValueColumn - 1);
  con.print(std::string(10, ' '));
  con.locate(22, kFormValueColumn - 1);
  con.print(picture("###", form.record().tac_trgt * 100.0f));
  con.print(std::string(7, ' '));  // what was typed beyond it, up to the unit
  showResultsPanel(con, form.record());
  showIndexValues(con, form.format().order, form.record());
}

}  // namespace

void viewChangeScreen(Kelvida& k) {
  FormMode mode;
  mode.row_offset = 2;
  mode.fields = viewChangeFields(k.session.format);
  mode.keeps_changes = true;
  mode.draw = draw;
  mode.on_f10 = [](PatientForm& form) { form.calculate(); };
  mode.show_results = showResults;
  PatientForm(k, std::move(mode)).run();
}

}  // namespace kv
