#include "kelvida/screens/patient_form.h"
#include "kelvida/screens/open_file_write.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/checked_math.h"
#include "base/guarded.h"
#include "base/places.h"
#include "base/text_helpers.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/journal_writes.h"
#include "kelvida/state/kelvida.h"
#include "kelvida/state/screen_model_ui.h"
#include "model/dialyzer_clearance.h"
#include "model/kinetic_model.h"
#include "model/pcr.h"
#include "model/target_flag.h"
#include "records/entry_rules.h"
#include "text/numtext.h"

namespace kv {

namespace {

// Places named on the "UNDEFINED ERROR" line for the form's own file steps.
constexpr int kPlaceFormRead = place::kFormRead;
constexpr int kPlaceFormWrite = place::kFormWrite;

constexpr std::size_t kValueWidth = 8;  // a blank before the unit column

// The number text of a value, in fewer digits of exponent form when the
// field cannot hold it: a stored value near the top of the single range
// ("-1.701412E+38") would run into the unit behind it.
std::string fittedNumberText(float v) {
  std::string text = numberText(v);
  for (int digits = 5; text.size() > kValueWidth && digits >= 0; --digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*E", digits, static_cast<double>(v));
    text = buf;
  }
  return text;
}

// --- the patient tables, read and written only here ---

int selectionCount(const PatientFile& patients) { return patients.selectionCount(); }
int selectedRecord(const PatientFile& patients, int p) { return patients.selected(p); }

PatientRecord readRecord(const PatientFile& patients, const MainErrorHandler& errors,
                         int record_number) {
  RecordFile::Record bytes{};
  guarded(errors,
          [&] { atPlace(kPlaceFormRead, [&] { patients.file().read(record_number, bytes); }); });
  return unpackRecord(bytes.data());
}

// --- typed values a record can hold ---

// A typed value as the record holds it: storableSingle, storableWhole and
// typedSingle (entry_rules.h), the same rules as data entry's; a value
// scaled first (hours to minutes, mg/dl to mg/ml) is scaled in double.

std::optional<double> times(std::optional<double> v, double factor) {
  if (!v) return std::nullopt;
  return *v * factor;
}

// q, V-est in ml per kg of Wt-2; 0 without a body weight or out of range.
float volumePerWeight(const PatientRecord& r) {
  if (r.wt2 == 0) return 0.0f;
  const float q = r.v_est / r.wt2;
  return checked::inRange(q) ? q : 0.0f;
}

// W from the three weights: the weight lost on the modelled dialysis and the
// weight gained in the interval, averaged.
float averageWeightGain(const PatientRecord& r, SamplingOrder order) {
  const float w = order == SamplingOrder::kPrePostPre ? ((r.wt1 - r.wt2) + (r.wt3 - r.wt2)) * 0.5f
                                                      : ((r.wt3 - r.wt1) + (r.wt3 - r.wt2)) * 0.5f;
  return checked::inRange(w) ? w : 0.0f;
}

}  // namespace

std::string roundedText(double v, double scale, double divisor) {
  const double scaled = v * scale;
  try {
    const int n = roundWhole(scaled);
    return divisor == 1 ? numberText(n) : numberText(static_cast<float>(n / divisor));
  } catch (const Failure&) {
    // A stored value no whole number holds is shown, not a reason to fail.
    const float f = static_cast<float>(scaled / divisor);
    return checked::inRange(f) ? fittedNumberText(f) : "0";
  }
}

void showResultsPanel(Console& con, const PatientRecord& r) {
  auto ratio = [](float a, float b) {
    if (b == 0) return 0.0f;
    const float v = a / b;
    return checked::inRange(v) ? v : 0.0f;
  };
  const float values[5] = {r.g, pcrOrZero(r.g, r.vd), r.vd / 1000.0f, ratio(r.vd, r.wt2 * 10.0f),
                           displayedIdealTime(r) / 60.0f};  // below 0: no time at all
  static constexpr const char* kUnits[5] = {"mg/min", "gm/kg NBW/day", "liters", "% BW", "hrs"};
  for (int i = 0; i < 5; ++i) showPanelValue(con, 4 + i, picture("##.##", values[i]), kUnits[i]);
}

void showPanelValue(Console& con, int row, const std::string& text, std::string_view unit) {
  con.locate(row, 60);
  con.print(text);
  // A value too wide for its picture runs over its unit; one that fits
  // puts the unit back and clears what is left of a wider one.
  if (text.size() > 5) return;
  const int fg = con.screen().foreground(), bg = con.screen().background();
  con.color(kUnitColour);
  con.locate(row, 65);
  std::string tail = " " + std::string(unit);  // the unit at column 66
  tail.resize(15, ' ');                        // blanks to column 79
  con.print(tail);
  con.color(fg, bg);
}

void showEstimatedVolume(Console& con, const PatientRecord& r) {
  con.locate(21, 57);
  con.color(kAnswerColour);
  const std::string litres = picture("##.#", r.v_est / 1000.0f);
  con.print(litres);
  con.color(kUnitColour);
  // Blanks behind, to column 79, so no tail of a wider value stays.
  std::string unit = " liters";
  if (litres.size() + unit.size() < 23) unit.resize(23 - litres.size(), ' ');
  con.print(unit);
}

PatientForm::PatientForm(Kelvida& k, FormMode mode) : k_(k), mode_(std::move(mode)) {}

ConsoleKeys& PatientForm::io() { return k_.io; }
const SamplingFormat& PatientForm::format() const { return k_.session.format; }
const ModelParameters& PatientForm::parameters() const { return k_.setup.params; }

std::string PatientForm::shownText(int f) const {
  const FormField& field = mode_.fields[f - 1];
  switch (field.value) {
    case FormValue::kText: return std::string(withoutTrailingBlanks(rec_.*(field.field->text)));
    case FormValue::kWhole: return numberText(static_cast<int>(rec_.*(field.field->whole)));
    case FormValue::kSingle: return fittedNumberText(rec_.*(field.field->single));
    case FormValue::kHours: return roundedText(rec_.*(field.field->whole), 1.0 / 6, 10);
    case FormValue::kHundredths: return roundedText(rec_.*(field.field->single), 100, 1);
    case FormValue::kVolumePercent: return roundedText(q_, 1, 10);
    case FormValue::kWeightGain: return roundedText(w_, 10, 10);
  }
  return "";
}

void PatientForm::drawFields() {
  Console& con = k_.io.con;
  for (int f = 1; f <= static_cast<int>(mode_.fields.size()); ++f) {
    const FormField& field = mode_.fields[f - 1];
    const int row = mode_.row_offset + f;
    con.color(kQuestionColour);
    con.locate(row, kFormLabelColumn);
    con.print(field.label);
    con.color(kAnswerColour);
    con.locate(row, kFormValueColumn);
    con.printStored(shownText(f));  // stored data: control bytes as glyphs
    if (!field.unit.empty()) {
      con.color(kUnitColour);
      con.locate(row, kFormUnitColumn);
      con.print(field.unit);
    }
  }
}

void PatientForm::keyBar() {
  Console& con = k_.io.con;
  con.color(kInverse);
  con.locate(kKeyBarRow, 15);
  con.print(" ESC = Main Menu ");
  con.locate(kKeyBarRow, 45);
  con.print(" F-10 = Recalculate ");
  con.color(kNormal);
}

void PatientForm::screenReaction() {
  k_.io.con.locate(kUpperStatusRow, 1);
  k_.io.con.print("RE-EXAMINE ENTERED DATA FOR ERRORS, PRESS 'RETURN'");
  k_.io.kb.readKey();
  throw ScreenReaction{};
}

void PatientForm::calculate() {
  ScreenModelUi ui(k_.io.con, k_.io.kb);
  try {
    calculatePatient(rec_, k_.session.format, k_.setup.params, ui);
  } catch (const CalculationFailure&) {
    screenReaction();
  }
}

void PatientForm::showTargetFlag() {
  const std::string_view message = targetFlagMessage(targetFlag(rec_));
  if (message.empty()) return;
  k_.io.con.locate(kLowerStatusRow, 1);
  k_.io.con.print(message);
}

void PatientForm::run() {
  Keyboard::ScopedCommand f10(k_.io.kb, [this](const EditorView& view) { onF10(view); });
  k_.io.con.cls();
  if (selectionCount(k_.patients) == 0) {
    k_.io.con.locate(kNoticeRow, 20);
    k_.io.con.print("NO PATIENTS SELECTED, PRESS 'RETURN'");
    k_.io.kb.readKey();
    return;
  }
  try {
    p_ = 0;
    showPatient();
    fieldLoop();
  } catch (const ScreenReaction&) {
    // The record on the screen is not written back: the file keeps the last
    // record that was stored whole.
  }
}

void PatientForm::load() {
  record_number_ = selectedRecord(k_.patients, p_);
  rec_ = readRecord(k_.patients, k_.errors, record_number_);
  q_ = volumePerWeight(rec_);
  w_ = averageWeightGain(rec_, k_.session.format.order);
}

bool PatientForm::showPatient() {
  ++p_;
  modified_ = needs_calculation_ = false;
  const int n = selectionCount(k_.patients);
  if (p_ < 1 || p_ > n) {
    if (shown_) {
      k_.io.kb.errorBeep();
      shown_ = false;
    }
    p_ = p_ < 1 ? 1 : n;
    return false;
  }
  shown_ = true;
  load();
  mode_.draw(*this);
  k_.io.kb.clearStatusRows();
  keyBar();
  // A stored study whose targets are flagged says so when it is shown, so a
  // negative time on the screen never stands unexplained.
  showTargetFlag();
  f_ = 1;
  return true;
}

void PatientForm::fieldLoop() {
  const int n = static_cast<int>(mode_.fields.size());
  for (;;) {
    const std::string shown = shownText(f_);
    shown_at_start_ = shown;
    edit_start_ = EditStart{rec_, q_, w_, modified_, needs_calculation_};
    stored_in_edit_ = false;
    text_after_f10_.reset();
    std::string text = shown;
    bool changed = false;
    EditResult e;
    for (;;) {
      k_.io.con.locate(mode_.row_offset + f_, kFormValueColumn);
      e = k_.io.kb.editField(fieldKindOf(f_), kFormValueColumn - 1, text, shown, changed);
      if (finishEdit(e.text, e.changed)) break;
      // Refused: the field again with the text as typed, the key not taken.
      text = e.text;
      changed = true;
    }
    switch (e.ending_key) {
      case key::Esc: leaveRecord(true); return;
      case key::PgUp:
        leaveRecord(true);
        p_ -= 2;
        showPatient();
        break;
      case key::PgDn:
        leaveRecord(true);
        showPatient();
        break;
      case key::Home: goToPatientNumber(); break;
      case key::Up: f_ = f_ == 1 ? n : f_ - 1; break;
      default:  // Enter, Down
        f_ = f_ == n ? 1 : f_ + 1;
    }
  }
}

void PatientForm::redrawField(int f, std::size_t old_length, int colour) {
  const std::string text = shownText(f);
  std::string cell = text;
  cell.resize(std::max({text.size(), old_length, kValueWidth}), ' ');
  k_.io.con.color(colour);
  k_.io.con.locate(mode_.row_offset + f, kFormValueColumn);
  k_.io.con.printStored(
      cell.substr(0, static_cast<std::size_t>(Screen::kCols - kFormValueColumn + 1)));
}

void PatientForm::putBack() {
  const int n = static_cast<int>(mode_.fields.size());
  std::vector<std::string> before;
  for (int f = 1; f <= n; ++f) before.push_back(shownText(f));
  const float v_est_before = rec_.v_est;
  rec_ = edit_start_.record;
  q_ = edit_start_.q;
  w_ = edit_start_.w;
  modified_ = edit_start_.modified;
  needs_calculation_ = edit_start_.needs_calculation;
  stored_in_edit_ = false;
  // What the edit derived goes back on the screen with it: the clearance a
  // dialyzer look-up found, a flow it raised, the estimated volume.
  for (int f = 1; f <= n; ++f)
    if (f != f_ && shownText(f) != before[f - 1])
      redrawField(f, before[f - 1].size(), kAnswerColour);
  if (rec_.v_est != v_est_before) showEstimatedVolume(k_.io.con, rec_);
  k_.io.con.color(kAnswerColour);
  mode_.show_results(*this);
  k_.io.kb.clearStatusRows();
  keyBar();
  showTargetFlag();
}

bool PatientForm::store(int f, const std::string& text) {
  const FormField& field = mode_.fields[f - 1];
  const RecordField* rf = field.field;
  const PatientRecord before = rec_;
  // Nothing for a text that is not one number (or beyond single precision):
  // refused at the field rather than read as 0.
  const std::optional<double> number = readAsOneNumber(text);
  switch (field.value) {
    case FormValue::kText: rec_.*(rf->text) = text.substr(0, rf->width); break;
    case FormValue::kWhole: {
      const auto v = storableWhole(number);
      if (!v) return false;
      rec_.*(rf->whole) = *v;
      break;
    }
    case FormValue::kHours: {
      const auto v = storableWhole(times(number, 60));
      if (!v) return false;
      rec_.*(rf->whole) = *v;
      break;
    }
    case FormValue::kSingle: {
      const auto v = typedSingle(text);
      if (!v) return false;
      rec_.*(rf->single) = *v;
      break;
    }
    case FormValue::kHundredths: {
      const auto v = storableSingle(times(number, 0.01));
      if (!v) return false;
      rec_.*(rf->single) = *v;
      break;
    }
    case FormValue::kVolumePercent: {
      if (rec_.wt2 == 0) return false;  // no body weight to take a percentage of
      const auto v = storableSingle(times(number, static_cast<double>(rec_.wt2) * 10));
      if (!v) return false;
      rec_.*(rf->single) = *v;
      break;
    }
    case FormValue::kWeightGain: {
      const auto v = typedSingle(text);
      if (!v || !storableSingle(times(number, 1000))) return false;
      w_ = *v;
      break;
    }
  }
  if (!derive(field)) {
    rec_ = before;  // what the value derives cannot be held: the value is refused
    return false;
  }
  if (mode_.keeps_changes) {
    modified_ = true;
    if (field.needs_calculation) needs_calculation_ = true;
  }
  return true;
}

bool PatientForm::derive(const FormField& field) {
  switch (field.derives) {
    case FormDerives::kNothing: return true;
    case FormDerives::kDialyzerClearance: {
      ScreenModelUi ui(k_.io.con, k_.io.kb);
      try {
        lookUpDialyzer(rec_, k_.setup.config.dialyzers, ui);
      } catch (const Failure&) {
        return false;  // no clearance for these flows
      }
      return true;
    }
    case FormDerives::kVolumeAtRatio: {
      // The estimated volume keeps its percentage of body weight.
      const auto volume = storableSingle(static_cast<double>(q_) * rec_.wt2);
      if (!volume) return false;
      rec_.v_est = *volume;
      showEstimatedVolume(k_.io.con, rec_);
      return true;
    }
    case FormDerives::kVolumeRatio:
      q_ = volumePerWeight(rec_);
      showEstimatedVolume(k_.io.con, rec_);
      return true;
  }
  return true;
}

bool PatientForm::finishEdit(const std::string& text, bool changed) {
  if (text == shown_at_start_) {
    // Back to the text of the start: the record as it was then.
    if (stored_in_edit_) putBack();
    return true;
  }
  // The value F10 left in the field is stored already; storing its text
  // again would only round it to what the field shows.
  if (text_after_f10_ && *text_after_f10_ == text) return true;
  if (!changed) return true;
  if (!store(f_, text)) {
    k_.io.kb.errorBeep();
    return false;
  }
  stored_in_edit_ = true;
  return true;
}

void PatientForm::onF10(const EditorView& view) {
  if (view.text == nullptr) return;  // no field is being edited
  // Put back before F10, the calculation starts from the record of then;
  // nothing is calculated on a value the record cannot hold.
  if (!finishEdit(view.finishedText(), view.changed)) return;
  k_.io.kb.clearStatusRows();
  mode_.on_f10(*this);
  if (mode_.keeps_changes) {
    modified_ = true;
    needs_calculation_ = false;
  }
  k_.io.con.color(kResultColour);
  mode_.show_results(*this);
  // The editor goes on with the field's value as the record now holds it
  // (a target derived or capped, a name cut to its width), shown as such.
  const std::string value = shownText(f_);
  if (value != withoutTrailingBlanks(*view.text)) redrawField(f_, view.text->size(), kResultColour);
  k_.io.kb.setEditorText(value);
  text_after_f10_ = value;
  k_.io.kb.clearStatusRows();
  keyBar();
  showTargetFlag();
}

void PatientForm::leaveRecord(bool on_form) {
  if (needs_calculation_) {
    k_.io.kb.clearStatusRows();
    calculate();
    needs_calculation_ = false;
    if (on_form) {
      k_.io.con.color(kResultColour);
      mode_.show_results(*this);
      k_.io.kb.clearStatusRows();
      keyBar();
      showTargetFlag();
    }
  }
  if (modified_) {
    writeBack();
    if (on_form) {
      // The write used the status rows; the form stays (paging past an end
      // of the selection), so its key bar and flag come back.
      k_.io.kb.clearStatusRows();
      keyBar();
      showTargetFlag();
    }
  }
  modified_ = false;
}

void PatientForm::writeBack() {
  const RecordFile::Record bytes = packRecord(rec_);
  // Messages of a failed write go below the fields, on rows 23 to 25. A
  // retry writes the whole record; the way back to the menu leaves the old
  // one on file.
  k_.io.kb.clearStatusRows();
  k_.io.con.locate(22, 1);
  // The name table follows the file: a name is taken once its record is written.
  // Into the file as it now is when another session replaced it.
  writeIntoOpenFile(k_, record_number_, bytes, [&](int at) {
    atPlace(kPlaceFormWrite, [&] {
      journaledRecordWrite(k_.patients, k_.fs, k_.setup.dataDirectory(),
                           journal_action::kViewChange, at, bytes, rec_.name);
    });
  });
}

void PatientForm::goToPatientNumber() {
  Console& con = k_.io.con;
  const int n = selectionCount(k_.patients);
  for (;;) {
    con.cls();
    con.locate(10, 10);
    con.print("TOTAL PATIENTS SELECTED: " + plainNumber(n));
    con.locate(13, 20);
    int wanted = -1;
    try {
      wanted = roundWhole(con.inputNumber("ENTER PATIENT NUMBER ", true));
    } catch (const Failure&) {
      wanted = -1;  // no whole number: outside the selection
    }
    if (wanted == 0) {
      // The same patient as stored in the file; changes not yet written are dropped.
      p_ -= 1;
      showPatient();
      return;
    }
    if (wanted < 1 || wanted > n) {
      k_.io.kb.errorBeep();
      continue;
    }
    leaveRecord(false);
    p_ = wanted - 1;
    showPatient();
    return;
  }
}

}  // namespace kv
