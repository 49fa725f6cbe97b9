#include "kelvida/screens/data_entry.h"
#include "kelvida/screens/open_file_write.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "base/checked_math.h"
#include "kelvida/screens/patient_list.h"
#include "kelvida/screens/patient_tables.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/journal_writes.h"
#include "kelvida/state/kelvida.h"
#include "kelvida/state/screen_model_ui.h"
#include "model/dialyzer_clearance.h"
#include "model/kinetic_model.h"
#include "model/target_flag.h"
#include "records/entry_rules.h"
#include "records/record_fields.h"
#include "text/numtext.h"

namespace kv {

int clockMinutes(const std::string& text) {
  const size_t hour_digits = text.size() == 3 ? 1 : 2;
  const double hours = numericValue(text.substr(0, std::min(hour_digits, text.size())));
  const double minutes = hour_digits < text.size() ? numericValue(text.substr(hour_digits, 2)) : 0;
  return roundWhole(static_cast<float>(hours * 60 + minutes));
}

std::string suggestedClockText(int m) {
  if (m > 1440) m %= 1440;
  const int hours = static_cast<int>(std::floor(m / 60.0));
  std::string text = numberText(hours * 100 + m % 60);
  if (text.size() <= 2) text = "00" + text;
  return text;
}

namespace {

constexpr int kFieldColumn = 51;  // every answer starts here

// The steps of one record. The four clock-time steps depend on the sampling
// format: each format's order below asks its own four at the same place of
// the dialogue. End follows the calculation and is no question.
enum class Step {
  Name,
  UnitNumber,
  Date,
  DialysesPerWeek,
  DialyzerChange,
  DialyzerChoice,
  DialyzerType,
  DialyzerClearance,
  DialysateFlow,
  BloodFlow,
  ResidualClearance,
  // pre-post-pre file
  PppStartTime1,
  PppEndTime1,
  PppStartTime2,
  PppDays,
  // post-pre-post file
  PapEndTime1,
  PapStartTime2,
  PapDays,
  PapEndTime2,
  AverageDuration,
  Bun1,
  Bun2,
  Bun3,
  Weight1,
  Weight2,
  Weight3,
  EstimatedVolume,
  Calculate,
  End,
};

using StepOrder = std::array<Step, 24>;

constexpr StepOrder kPrePostPreOrder = {Step::Name,
                                        Step::UnitNumber,
                                        Step::Date,
                                        Step::DialysesPerWeek,
                                        Step::DialyzerChange,
                                        Step::DialyzerChoice,
                                        Step::DialyzerType,
                                        Step::DialyzerClearance,
                                        Step::DialysateFlow,
                                        Step::BloodFlow,
                                        Step::ResidualClearance,
                                        Step::PppStartTime1,
                                        Step::PppEndTime1,
                                        Step::PppStartTime2,
                                        Step::PppDays,
                                        Step::AverageDuration,
                                        Step::Bun1,
                                        Step::Bun2,
                                        Step::Bun3,
                                        Step::Weight1,
                                        Step::Weight2,
                                        Step::Weight3,
                                        Step::EstimatedVolume,
                                        Step::Calculate};

constexpr StepOrder kPostPrePostOrder = {Step::Name,
                                         Step::UnitNumber,
                                         Step::Date,
                                         Step::DialysesPerWeek,
                                         Step::DialyzerChange,
                                         Step::DialyzerChoice,
                                         Step::DialyzerType,
                                         Step::DialyzerClearance,
                                         Step::DialysateFlow,
                                         Step::BloodFlow,
                                         Step::ResidualClearance,
                                         Step::PapEndTime1,
                                         Step::PapStartTime2,
                                         Step::PapDays,
                                         Step::PapEndTime2,
                                         Step::AverageDuration,
                                         Step::Bun1,
                                         Step::Bun2,
                                         Step::Bun3,
                                         Step::Weight1,
                                         Step::Weight2,
                                         Step::Weight3,
                                         Step::EstimatedVolume,
                                         Step::Calculate};

std::string num(float v) { return numberText(v); }
std::string num(int v) { return numberText(v); }

// What a field's text gives a record is decided by the rules the forms and
// the CSV import use too (entry_rules.h).

// A text that does not read as one number. A number beyond what a record
// holds is one: its step refuses it and asks again, as any value it cannot take.
bool isNoNumber(const std::string& text) {
  if (readAsOneNumber(text)) return false;
  try {
    numericValue(text);
  } catch (const Failure&) {
    return false;  // beyond single precision
  }
  return true;
}

bool beginsWithBlank(const std::string& text) { return text.empty() || text[0] == ' '; }

bool blankText(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

bool acceptableDialysisTime(int minutes) { return dialysisTimeFault(minutes).empty(); }

struct Answer {
  std::string text;
  int key = key::Enter;
};

// One record of the dialogue: the questions and the calculation. Each step
// runs with the step after it in the order as its next step; Up, Esc, skips
// and checks name another one.
class RecordEntry {
 public:
  RecordEntry(Kelvida& k, PatientRecord& record, bool edit, bool is_new, std::string& previous_date)
      : k_(k), con_(k.io.con), rec_(record), edit_(edit), is_new_(is_new),
        previous_date_(previous_date),
        order_(k.session.format.order == SamplingOrder::kPrePostPre ? kPrePostPreOrder
                                                                    : kPostPrePostOrder) {
    percentage_ = 60;
    if (rec_.wt2 != 0) {
      // A stored volume that gives no whole percentage falls back to the
      // standard one rather than stopping the entry.
      if (auto p = storableWhole(storableSingle(rec_.v_est / (rec_.wt2 * 10)))) percentage_ = *p;
    }
  }

  // Runs the steps; false when the record was dropped.
  bool run() {
    Step s = Step::Name;
    while (s != Step::End) {
      current_ = s;
      next_ = following(s);
      up_ = esc_ = false;
      step(s);
      if (dropped_) return false;
      s = next_;
    }
    return true;
  }

 private:
  bool ppp() const { return k_.session.format.order == SamplingOrder::kPrePostPre; }
  std::string byMode(const std::string& edit_default, const std::string& add_default) const {
    return edit_ ? edit_default : add_default;
  }

  size_t position(Step s) const {
    return static_cast<size_t>(std::find(order_.begin(), order_.end(), s) - order_.begin());
  }
  Step following(Step s) const {
    const size_t at = position(s) + 1;
    return at < order_.size() ? order_[at] : Step::End;
  }
  Step before(Step s) const {
    const size_t at = position(s);
    return at > 0 ? order_[at - 1] : order_[0];
  }

  // Field input: the question, the default at column 51, the edit. Up makes
  // the step before the next step, Esc the end of the record (without the
  // calculation); nothing when Esc dropped the record.
  // A numeric question keeps a text that is not one number in its field,
  // with a beep, until it is corrected (Esc and Up included).
  std::optional<Answer> ask(const std::string& question, const std::string& default_text,
                            int kind = kPlainField, const std::string* restore = nullptr,
                            bool numeric = false) {
    con_.color(kQuestionColour);
    con_.print(question);
    con_.locate(con_.row(), kFieldColumn);
    con_.color(kAnswerColour);
    con_.printStored(default_text);  // stored data: control bytes as glyphs
    con_.locate(con_.row(), kFieldColumn);
    EditResult e;
    std::string text = default_text;
    for (;;) {
      e = k_.io.kb.editField(kind, kFieldColumn - 1, text, restore ? *restore : default_text);
      text = e.text;
      if (e.ending_key == key::PgUp || e.ending_key == key::PgDn || e.ending_key == key::Home)
        continue;
      if (numeric && isNoNumber(text)) {
        k_.io.kb.errorBeep();
        continue;
      }
      break;
    }
    con_.color(kQuestionColour);
    con_.newline();
    up_ = e.ending_key == key::Up;
    if (up_) {
      con_.newline();
      next_ = before(current_);
    }
    esc_ = e.ending_key == key::Esc;
    if (esc_) {
      if (is_new_ && beginsWithBlank(rec_.name)) {  // no name accepted yet
        dropped_ = true;
        return std::nullopt;
      }
      next_ = Step::End;
      clearResults(rec_);
    }
    return Answer{e.text, e.ending_key};
  }

  std::optional<Answer> askNumber(const std::string& question, const std::string& default_text) {
    return ask(question, default_text, kPlainField, nullptr, true);
  }

  // A skip forward; after Esc the record still ends.
  void goTo(Step s) {
    if (!esc_) next_ = s;
  }
  // Where Up leads when it leads elsewhere than the step before.
  void backTo(Step s) {
    if (up_) next_ = s;
  }
  // A check that asks again wins over Up and Esc (Esc is then forgotten).
  void askAgainFrom(Step s) {
    esc_ = false;
    next_ = s;
  }
  void askAgain() { askAgainFrom(current_); }
  void refuse() {
    k_.io.kb.errorBeep();
    askAgain();
  }
  void screenHead() {
    con_.cls();
    con_.color(kHeadingColour);
    con_.locate(1, 15);
    con_.print("PATIENT DATA ENTRY ROUTINE; PRESS 'ESC' TO EXIT");
    con_.newline();
    con_.newline();
    con_.print("         file " + k_.setup.dataDirectory() + k_.patients.name());
    con_.newline();
    con_.newline();
    con_.color(kQuestionColour);
  }

  void dialyzerList() {
    const DialyzerTable& table = k_.setup.config.dialyzers;
    for (size_t i = 0; i < table.size(); ++i) {
      const std::string item = plainNumber(static_cast<int>(i + 1)) + ") " + table[i].name;
      // An item that would run past column 80 starts a new row.
      if (con_.col() > 1 && con_.col() + static_cast<int>(item.size()) - 1 > Screen::kCols)
        con_.newline();
      con_.print(item);
      con_.nextZone();
    }
    if (con_.col() > 1) con_.newline();
  }

  void step(Step s) {
    switch (s) {
      case Step::Name: return name();
      case Step::UnitNumber: return unitNumber();
      case Step::Date: return date();
      case Step::DialysesPerWeek: return dialysesPerWeek();
      case Step::DialyzerChange: return dialyzerChange();
      case Step::DialyzerChoice: return dialyzerChoice();
      case Step::DialyzerType: return dialyzerType();
      case Step::DialyzerClearance: return dialyzerClearance();
      case Step::DialysateFlow: return dialysateFlow();
      case Step::BloodFlow: return bloodFlow();
      case Step::ResidualClearance: return residualClearance();
      case Step::PppStartTime1: return startTime1Ppp();
      case Step::PppEndTime1: return endTime1Ppp();
      case Step::PppStartTime2: return startTime2Ppp();
      case Step::PppDays: return daysPpp();
      case Step::PapEndTime1: return endTime1Pap();
      case Step::PapStartTime2: return startTime2Pap();
      case Step::PapDays: return daysPap();
      case Step::PapEndTime2: return endTime2Pap();
      case Step::AverageDuration: return averageDuration();
      case Step::Bun1: return bun(0);
      case Step::Bun2: return bun(1);
      case Step::Bun3: return bun(2);
      case Step::Weight1: return weight(0);
      case Step::Weight2: return weight(1);
      case Step::Weight3: return weight(2);
      case Step::EstimatedVolume: return estimatedVolume();
      case Step::Calculate: return calculate();
      case Step::End: return;
    }
  }

  // --- the steps the same in both formats, up to the residual clearance ---

  void name() {
    screenHead();
    auto a = ask("ENTER PATIENT NAME (LAST, FIRST): ", byMode(rec_.name, ""));
    if (!a) return;
    if (esc_) esc_at_name_ = true;
    if (!nameFault(a->text).empty()) return refuse();
    rec_.name = a->text;
    if (esc_at_name_) next_ = Step::End;  // the record ends once a name is accepted
  }

  void unitNumber() {
    auto a = ask("ENTER UNIT NUMBER ", rec_.unitno, kShortField);
    if (!a) return;
    rec_.unitno = a->text;
  }

  void date() {
    con_.color(kQuestionColour);
    con_.print("ENTER DATE OF STUDY ('END' for previous date) ");
    con_.newline();
    const std::string edit_default = blankText(rec_.date) ? previous_date_ : rec_.date;
    const std::string restore = previous_date_;
    auto a = ask("     format must be: 'MM/DD/YY' ", byMode(edit_default, previous_date_),
                 kPlainField, &restore);
    if (!a) return;
    rec_.date = a->text;
    previous_date_ = a->text;
  }

  void dialysesPerWeek() {
    auto a =
        askNumber("NUMBER OF DIALYSES/WK ", byMode(rec_.n_wk == 0 ? "3" : num(rec_.n_wk), "3"));
    if (!a) return;
    auto n = storableWhole(typedSingle(a->text));
    if (!n) return refuse();
    rec_.n_wk = *n;
    if (!dialysesPerWeekFault(*n).empty()) refuse();
  }

  // Asked only in edit mode with a dialyzer on record. Up goes back to the
  // dialyses per week whatever the answer.
  void dialyzerChange() {
    if (!edit_ || rec_.dialyzer.empty() || static_cast<unsigned char>(rec_.dialyzer[0]) <= ' ')
      return;
    con_.color(kQuestionColour);
    con_.print("DIALYZER = ");
    con_.printStored(rec_.dialyzer);
    con_.print(", QB =" + plainNumber(static_cast<int>(rec_.qb)) + "ml/min" +
               ", QD =" + plainNumber(static_cast<int>(rec_.qd)) + "ml/min");
    con_.newline();
    con_.locate(con_.row(), 20);
    auto a = ask("CHANGE? (Y/N)", "N");
    if (!a) return;
    if (a->text == "Y") return;
    con_.newline();
    // Skip the dialyzer and the flows: they stay as on record.
    if (!up_) goTo(Step::ResidualClearance);
  }

  void dialyzerChoice() {
    con_.newline();
    con_.newline();
    dialyzerList();
    con_.newline();
    const bool had_dialyzer = !rec_.dialyzer.empty();
    auto a = askNumber("SELECT DIALYZER, '0' IF NOT LISTED: ", "1");
    if (!a) return;
    con_.newline();
    const auto choice = storableWhole(typedSingle(a->text));
    const int entries = static_cast<int>(k_.setup.config.dialyzers.size());
    if (!choice) return refuse();
    if (*choice < 0 || *choice > entries) return askAgain();
    chosen_ = *choice;
    const bool listed = chosen_ > 0;
    if (listed) {
      const DialyzerEntry& entry = k_.setup.config.dialyzers[chosen_ - 1];
      rec_.dialyzer = entry.name;
      ka_ = entry.ka;
      goTo(Step::DialysateFlow);  // name and clearance come from the table
    } else {
      rec_.dialyzer.clear();
      ka_ = 0;
    }
    // Up with a dialyzer on record goes back past the CHANGE? question, a
    // listed choice two steps less far; without one, Up and the skip past
    // name and clearance meet short of them.
    if (had_dialyzer)
      backTo(listed ? Step::DialysesPerWeek : Step::UnitNumber);
    else
      backTo(listed ? Step::DialyzerType : Step::DialyzerChange);
  }

  void dialyzerType() {
    auto a = ask("ENTER DIALYZER TYPE: ", byMode(rec_.dialyzer, " "), kShortField);
    if (!a) return;
    rec_.dialyzer = a->text.substr(0, 8);
  }

  void dialyzerClearance() {
    auto a = askNumber("ENTER DIALYZER UREA CLEARANCE (ml/min):", num(rec_.kd));
    if (!a) return;
    auto kd = storableWhole(typedSingle(a->text));
    if (!kd) return refuse();
    rec_.kd = *kd;
    if (!dialyzerClearanceFault(*kd).empty()) refuse();
  }

  void dialysateFlow() {
    auto a = askNumber("DIALYSATE FLOW RATE (ml/min):",
                       byMode(rec_.qd == 0 ? "500" : num(rec_.qd), "500"));
    if (!a) return;
    auto qd = storableWhole(typedSingle(a->text));
    if (!qd) return refuse();
    rec_.qd = storedDialysateFlow(*qd);
  }

  void bloodFlow() {
    auto a =
        askNumber("BLOOD FLOW RATE (ml/min):", byMode(rec_.qb == 0 ? "300" : num(rec_.qb), "300"));
    if (!a) return;
    auto qb = storableWhole(typedSingle(a->text));
    if (!qb) return refuse();
    rec_.qb = *qb;
    if (chosen_ > 0) guarded(k_, [&] { dialyzerClearanceFromKoA(rec_, ka_); });
  }

  void residualClearance() {
    auto a = askNumber("RESIDUAL CLEARANCE (ml/min):", byMode(num(rec_.kr), "0"));
    if (!a) return;
    auto kr = typedSingle(a->text);
    if (!kr) return refuse();
    rec_.kr = *kr;
    if (!residualClearanceFault(*kr).empty()) refuse();
  }

  // --- the clock times of a pre-post-pre file ---

  void startTime1Ppp() {
    con_.newline();
    auto a = askNumber(" START TIME 1ST DIALYSIS (24 Hr Clock, eg 0900):  ", "000");
    if (!a) return;
    start1_ = clockMinutes(a->text);
    suggested_end1_ = suggestedClockText(start1_ + (rec_.t_dial == 0 ? 240 : rec_.t_dial));
  }

  void endTime1Ppp() {
    auto a = askNumber("ENDING TIME 1ST DIALYSIS (24 Hr Clock, eg 1300):  ",
                       byMode(suggested_end1_, "400"));
    if (!a) return;
    // A stored time out of range sends Up back to the flows.
    if (!acceptableDialysisTime(rec_.t_dial)) backTo(Step::BloodFlow);
    end1_ = clockMinutes(a->text);
    const int end = start1_ > end1_ ? end1_ + 1440 : end1_;
    rec_.t_dial = static_cast<int16_t>(end - start1_);
    if (!acceptableDialysisTime(rec_.t_dial)) {
      con_.print("\a");
      con_.newline();
      con_.print("UNACCEPTABLE TIME ON DIALYSIS");
      con_.newline();
      con_.newline();
      return askAgainFrom(Step::PppStartTime1);
    }
    suggested_start2_ = suggestedClockText(end1_ + (rec_.t_intrvl == 0 ? 2640 : rec_.t_intrvl));
  }

  void startTime2Ppp() {
    auto a = askNumber(" START TIME 2ND DIALYSIS (24 Hr Clock, eg 0800):  ",
                       byMode(suggested_start2_, "000"));
    if (!a) return;
    con_.newline();
    start2_ = clockMinutes(a->text);
  }

  void daysPpp() {
    const int days_before =
        static_cast<int>(std::floor((rec_.t_dial + start1_ + rec_.t_intrvl) / 1440.0));
    auto a = askNumber("NUMBER OF DAYS BETWEEN ABOVE 2 DIALYSES:",
                       byMode(rec_.t_intrvl == 0 ? "2" : num(days_before), "2"));
    if (!a) return;
    interval(a->text, Step::PppStartTime2, false);
  }

  // The days just typed: T-intrvl from the end of the 1st dialysis to the
  // start of the 2nd; a short interval asks again from `restart`.
  bool interval(const std::string& text, Step restart, bool trailing_line) {
    auto days = typedSingle(text);
    if (days && *days == 0) days = 2.0f;
    auto t =
        days ? storableWhole(storableSingle(static_cast<float>(start2_ - end1_) + *days * 1440.0f))
             : std::nullopt;
    if (!t) {  // beyond what a whole-minute field holds
      refuse();
      return false;
    }
    rec_.t_intrvl = *t;
    if (!intervalFault(*t).empty()) {
      con_.newline();
      con_.print("UNACCEPTABLE INTER-DIALYSIS INTERVAL");
      con_.newline();
      if (trailing_line) con_.newline();
      askAgainFrom(restart);
      return false;
    }
    return true;
  }

  // --- the clock times of a post-pre-post file ---

  void endTime1Pap() {
    con_.newline();
    auto a = askNumber(" ENDING TIME 1ST DIALYSIS (24 Hr Clock, eg 1200):  ", "1200");
    if (!a) return;
    end1_ = clockMinutes(a->text);
    suggested_start2_ = suggestedClockText(end1_ + (rec_.t_intrvl == 0 ? 2640 : rec_.t_intrvl));
  }

  void startTime2Pap() {
    auto a = askNumber("  START TIME 2ND DIALYSIS (24 Hr Clock, eg 0800):  ",
                       byMode(suggested_start2_, "800"));
    if (!a) return;
    // A stored time out of range sends Up back to the flows.
    if (!acceptableDialysisTime(rec_.t_dial)) backTo(Step::BloodFlow);
    start2_ = clockMinutes(a->text);
  }

  void daysPap() {
    const int days_before = static_cast<int>(std::floor((rec_.t_intrvl + end1_) / 1440.0));
    auto a = askNumber("NUMBER OF DAYS BETWEEN ABOVE 2 DIALYSES ", byMode(num(days_before), "2"));
    if (!a) return;
    if (interval(a->text, Step::PapStartTime2, true))
      suggested_end2_ = suggestedClockText(start2_ + (rec_.t_dial == 0 ? 240 : rec_.t_dial));
  }

  void endTime2Pap() {
    auto a = askNumber(" ENDING TIME 2ND DIALYSIS (24 Hr Clock, eg 1200):  ",
                       byMode(suggested_end2_, "1200"));
    if (!a) return;
    end2_ = clockMinutes(a->text);
    const int end = start2_ > end2_ ? end2_ + 1440 : end2_;
    rec_.t_dial = static_cast<int16_t>(end - start2_);
    if (!acceptableDialysisTime(rec_.t_dial)) {
      con_.newline();
      con_.print("UNACCEPTABLE TIME ON DIALYSIS");
      con_.newline();
      con_.newline();
      askAgainFrom(Step::PapDays);
    }
  }

  // --- from the average duration to the estimated volume ---

  void averageDuration() {
    const float hours = rec_.td_mean == 0 ? rec_.t_dial / 60.0f : rec_.td_mean / 60.0f;
    auto a = askNumber("AVERAGE DURATION OF EACH DIALYSIS (hrs):",
                       byMode(num(hours), num(rec_.t_dial / 60.0f)));
    if (!a) return;
    auto h = typedSingle(a->text);
    auto td = h ? storableWhole(storableSingle(*h * 60.0f)) : std::nullopt;
    if (!td) return refuse();
    rec_.td_mean = *td;
  }

  // The three BUN samples in time order (sample 0 first), typed in mg/dl.
  void bun(int sample) {
    struct Question {
      const char* text;
      float PatientRecord::*field;
    };
    static constexpr Question kPpp[] = {{"PRE-1ST DIALYSIS BUN (mg/dl):", &PatientRecord::bun1},
                                        {"P0ST-1ST DIALYSIS BUN (mg/dl):", &PatientRecord::bun2},
                                        {"PRE-2ND DIALYSIS BUN (mg/dl):", &PatientRecord::bun3}};
    static constexpr Question kPap[] = {{"POST-1ST DIALYSIS BUN (mg/dl) = ", &PatientRecord::bun2},
                                        {" PRE-2ND DIALYSIS BUN (mg/dl) = ", &PatientRecord::bun3},
                                        {"POST-2ND DIALYSIS BUN (mg/dl) = ", &PatientRecord::bun1}};
    const Question& q = (ppp() ? kPpp : kPap)[sample];
    float& field = rec_.*q.field;
    const bool first = sample == 0;
    if (first) con_.newline();
    auto a = askNumber(q.text, byMode(num(field * 100.0f), ""));
    if (!a) return;
    auto v = typedSingle(a->text);
    if (!v) return refuse();
    field = *v / 100.0f;
    if (first && !firstBunFault(field).empty()) refuse();
  }

  // The three weights in time order (weight 0 first).
  void weight(int sample) {
    struct Question {
      const char* text;
      float PatientRecord::*field;
    };
    static constexpr Question kPpp[] = {
        {"PATIENT WEIGHT  PRE-1ST DIALYSIS (kg):", &PatientRecord::wt1},
        {"PATIENT WEIGHT POST-1ST DIALYSIS (kg):", &PatientRecord::wt2},
        {"PATIENT WEIGHT  PRE-2ND DIALYSIS (kg):", &PatientRecord::wt3}};
    static constexpr Question kPap[] = {
        {"PATIENT WEIGHT POST-1ST DIALYSIS (kg) = ", &PatientRecord::wt2},
        {" PATIENT WEIGHT PRE-2ND DIALYSIS (kg) = ", &PatientRecord::wt3},
        {"PATIENT WEIGHT POST-2ND DIALYSIS (kg) = ", &PatientRecord::wt1}};
    const Question& q = (ppp() ? kPpp : kPap)[sample];
    float& field = rec_.*q.field;
    const bool first = sample == 0, last = sample == 2;
    std::string edit_default, add_default;
    if (first) {
      con_.newline();
      edit_default = num(field);
    } else {
      edit_default = field == 0 ? first_weight_ : num(field);
      add_default = first_weight_;
    }
    auto a = askNumber(q.text, byMode(edit_default, add_default));
    if (!a) return;
    if (last) con_.newline();
    auto v = typedSingle(a->text);
    if (!v) return refuse();
    field = *v;
    if (first) {
      first_weight_ = a->text;
      if (!firstWeightFault(field).empty()) refuse();
    }
  }

  void estimatedVolume() {
    auto a =
        askNumber("ESTIMATED VOLUME OF DISTRIBUTION (% BODY WT):", byMode(num(percentage_), "60"));
    if (!a) return;
    con_.newline();
    auto pct = typedSingle(a->text);
    auto v = pct ? kv::estimatedVolume(*pct, rec_.wt2) : std::nullopt;
    if (!v) return refuse();
    rec_.v_est = *v;
  }

  void calculate() {
    ScreenModelUi ui(con_, k_.io.kb);
    try {
      calculatePatient(rec_, k_.session.format, k_.setup.params, ui);
      showTargetFlag();
    } catch (const CalculationFailure&) {
      k_.io.kb.clearStatusRows();
      con_.print("RE-EXAMINE ENTERED DATA FOR ERRORS, PRESS 'RETURN' ");
      k_.io.kb.readKey();
      clearResults(rec_);
    }
  }

  // A flagged target is stored as computed; row 25 says so without a key
  // wait, and the dialogue goes on behind the progress dots.
  void showTargetFlag() {
    const std::string_view message = targetFlagMessage(targetFlag(rec_));
    if (message.empty()) return;
    const int row = con_.row(), col = con_.col();
    con_.locate(kLowerStatusRow, 1);
    con_.print(message);
    con_.locate(row, col);
  }

  Kelvida& k_;
  Console& con_;
  PatientRecord& rec_;
  const bool edit_;
  const bool is_new_;
  std::string& previous_date_;

  const StepOrder& order_;

  Step current_ = Step::Name;
  Step next_ = Step::UnitNumber;   // where the dialogue goes after the current step
  bool up_ = false, esc_ = false;  // the key that ended the current step's field
  bool esc_at_name_ = false;       // Esc at the name question waits for a name
  bool dropped_ = false;
  int percentage_ = 60;
  std::string first_weight_;
  int chosen_ = 0;  // dialyzer table entry chosen for this record, 0 = none
  float ka_ = 0;
  int start1_ = 0, end1_ = 0, start2_ = 0, end2_ = 0;  // clock minutes as typed
  // The clock texts an earlier answer suggests as edit defaults.
  std::string suggested_end1_, suggested_start2_, suggested_end2_;
};

PatientRecord blankRecord() {
  PatientRecord r;
  r.name = std::string(kNameWidth, ' ');
  r.unitno = r.date = r.dialyzer = std::string(8, ' ');
  return r;
}

}  // namespace

void enterRecords(Kelvida& k, EntryMode mode, int first_record) {
  Console& con = k.io.con;
  bool edit = mode == EntryMode::Edit;
  int r = first_record - 1;
  for (;;) {
    ++r;
    if (r > k.patients.count()) edit = false;
    if (r > kPatientLimit) {
      patientLimitNotice(k.io);
      return;
    }
    // A record is counted only once it is on disk: a failure before that
    // leaves the patient count as it was and no hole in the file.
    const bool is_new = r > k.patients.count();
    PatientRecord current;  // the record being entered
    if (is_new) {
      current = blankRecord();
    } else {
      RecordFile::Record bytes{};
      guarded(k, [&] { k.patients.file().read(r, bytes); });
      current = unpackRecord(bytes.data());
    }
    current.tac_trgt = 0;  // always derived from the PCR
    con.color(kQuestionColour);

    RecordEntry entry(k, current, edit, is_new, k.session.previous_date);
    if (entry.run()) {
      // Into the file as it now is when another session replaced it.
      const RecordBytes bytes = packRecord(current);
      const bool written = writeIntoOpenFile(k, r, bytes, [&](int at) {
        journaledRecordWrite(k.patients, k.fs, k.setup.dataDirectory(), journal_action::kDataEntry,
                             at, bytes, current.name);
      });
      if (!written && is_new) {
        --r;  // nothing on disk: the same record number is offered again
      }
    } else {
      --r;  // the same record number is offered again
    }
    con.newline();
    con.newline();
    con.print("ANOTHER PATIENT? (Y/N) N");
    if (k.io.kb.askYesNo() != 'Y') return;
  }
}

void patientDataEntry(Kelvida& k, EntryMode mode, int first_record) {
  enterRecords(k, mode, first_record);
  k.patients.clearSelection();
  listAndSelect(k);
}

}  // namespace kv
