#pragma once
// The form engine of the view/change and prescription screens: the selected
// patients one at a time, their fields edited in place, F10 acting inside the
// key wait, PgUp/PgDn paging, Home to a patient number. The two screens are
// two modes of this engine, each a table of fields and a few actions.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/patient_record.h"
#include "records/record_fields.h"

namespace kv {

class Console;
struct ConsoleKeys;
struct Kelvida;
struct ModelParameters;
struct SamplingFormat;
struct EditorView;

// How a field's value is shown and how a typed value is stored.
enum class FormValue {
  kText,           // the record's text; typed text cut to its width on file
  kWhole,          // number text; typed nint(number)
  kSingle,         // number text; typed number as it is
  kHours,          // minutes shown as nint(m / 6) / 10 hours; typed hours stored nint(h x 60)
  kHundredths,     // mg/ml shown as nint(v x 100) mg/dl; typed mg/dl stored / 100
  kVolumePercent,  // V-est as nint(q) / 10 % of Wt-2; typed % stored x Wt-2 x 10
  kWeightGain,     // the form's W in kg, shown nint(W x 10) / 10
};

// What storing a field derives beside its own value.
enum class FormDerives {
  kNothing,
  kDialyzerClearance,  // KD looked up for the dialyzer and flows; the value refused when none is
  kVolumeAtRatio,      // Wt-2: V-est keeps its ml per kg (the form's q), shown in litres
  kVolumeRatio,        // V-est: the form's q from the new V-est, shown in litres
};

// The form's columns: a field's label, its value (where it is edited) and
// its unit, on the field's row.
constexpr int kFormLabelColumn = 1;
constexpr int kFormValueColumn = 36;
constexpr int kFormUnitColumn = 45;

struct FormField {
  std::string label;
  std::string unit;  // written at the unit column; empty: nothing
  FormValue value;
  const RecordField* field;  // the record field; nullptr for the weight gain
  FormDerives derives = FormDerives::kNothing;
  bool needs_calculation = true;  // a stored change leaves the record's results to recalculate
};

// The editor's field kind of form field f: the field's number, so field 1
// is edited as a long field and every other as a short one.
constexpr int fieldKindOf(int f) { return f; }

class PatientForm;

// One mode of the engine.
struct FormMode {
  int row_offset = 2;                        // field f is on row row_offset + f
  std::vector<FormField> fields;             // the editable fields, field 1 first
  bool keeps_changes = true;                 // view/change: recalculated and written back when left
  std::function<void(PatientForm&)> draw;    // the whole form of the patient just read
  std::function<void(PatientForm&)> on_f10;  // recalculate or predict
  std::function<void(PatientForm&)> show_results;  // the new results, in the current colour
};

// Leaves the screen for the main menu after the screen reaction to a failed
// calculation.
struct ScreenReaction {};

class PatientForm {
 public:
  PatientForm(Kelvida& k, FormMode mode);

  // The whole screen, from "NO PATIENTS SELECTED" or the first patient to
  // Esc or the screen reaction.
  void run();

  // What the mode's actions work on.
  ConsoleKeys& io();
  const SamplingFormat& format() const;
  const ModelParameters& parameters() const;
  PatientRecord& record() { return rec_; }
  int position() const { return p_; }
  int recordNumber() const { return record_number_; }
  float volumeRatio() const { return q_; }  // V-est / Wt-2 in ml per kg
  float weightGain() const { return w_; }   // W in kg
  const FormMode& mode() const { return mode_; }

  // A field's value as the form shows it.
  std::string shownText(int f) const;
  // Every field on its row: label, value as shown and unit.
  void drawFields();
  // The key bar on row 24 after the status rows are cleared.
  void keyBar();
  // calculatePatient with the progress line; the screen reaction on failure.
  void calculate();
  // "RE-EXAMINE ENTERED DATA FOR ERRORS, PRESS 'RETURN'" on row 24, a key,
  // and the screen ends (ScreenReaction).
  [[noreturn]] void screenReaction();
  // The flag of the record's targets on row 25, without a key wait.
  void showTargetFlag();

 private:
  // The patient at p + 1; false when that leaves the selection (one beep
  // after a patient was drawn, p back at the end, the same patient edited on).
  bool showPatient();
  void load();
  void fieldLoop();
  // The end of an edit of the current field with `text`, by a key that
  // ends it (the editor's text) or by F10 (its live text, cut the same way):
  // the text shown at its start puts back the record of then; the value an
  // F10 left in the field, or a text not changed, is stored already; any
  // other text is stored. False, after a beep, when the record cannot hold
  // it (nothing changed then).
  bool finishEdit(const std::string& text, bool changed);
  // Stores a typed text as the field table says, with what the field
  // derives; false when the record cannot hold the value (nothing changed
  // then).
  bool store(int f, const std::string& text);
  // What storing field f derives; false when the record cannot hold it.
  bool derive(const FormField& field);
  void onF10(const EditorView& view);
  // Recalculated if needed (the results shown when the form is on the
  // screen), written back if modified.
  void leaveRecord(bool on_form);
  void writeBack();
  void goToPatientNumber();

  Kelvida& k_;
  FormMode mode_;
  PatientRecord rec_;
  int p_ = 0;
  int record_number_ = 0;
  int f_ = 1;
  float q_ = 0;
  float w_ = 0;
  bool modified_ = false, needs_calculation_ = false, shown_ = false;
  // What the record, q, W and the flags were when the field being edited
  // was entered: a field whose text comes back to the text shown then gives
  // all of it back.
  struct EditStart {
    PatientRecord record;
    float q = 0, w = 0;
    bool modified = false, needs_calculation = false;
  };
  void putBack();
  // The field being edited at column 36, as the record now shows it.
  void redrawField(int f, std::size_t old_length, int colour);

  EditStart edit_start_;
  std::string shown_at_start_;  // the value of the field being edited, as shown
  // An F10 of this edit stored a value other than the one of its start.
  bool stored_in_edit_ = false;
  // The text the editor took from the record at the last F10: the same text
  // at the end of the edit is the value already stored, not stored again.
  std::optional<std::string> text_after_f10_;
};

// Five results at column 60 of rows 4 to 8 in the current colour: G, PCR,
// VD in litres, VD as % of Wt-2, T-trgt in hours (0 where a value is missing),
// each with its unit at column 66 in the unit colour.
void showResultsPanel(Console& con, const PatientRecord& r);
// One value of such a panel at column 60 of the row; when it fits its five
// places, the unit behind it at column 66 (the unit colour) and blanks to column 79.
void showPanelValue(Console& con, int row, const std::string& text, std::string_view unit);

// V-est in litres at row 21, column 57, then " liters".
void showEstimatedVolume(Console& con, const PatientRecord& r);

// A stored value shown rounded: nint(v x scale) / divisor as number text,
// or, for a value that no whole number holds, v x scale / divisor unrounded.
std::string roundedText(double v, double scale, double divisor);

}  // namespace kv
