/*
 * Reads studies from a CSV text and appends them to a patient file. The header row is matched to
 * known columns, each later row becomes a study or a reason for refusing it, and the accepted
 * studies are calculated and packed onto a copy of the file held in memory. That copy is written
 * once, as part of a journal entry, so a refusal before then leaves the file as it was. The
 * sampling order runs through all of this: the file name fixes it, or else the first row that
 * states one does, and later rows must agree with it.
 */
#include "kelvida/headless/import_csv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "base/failure.h"
#include "base/text_helpers.h"
#include "kelvida/headless/csv_reader.h"
#include "kelvida/headless/patient_file_argument.h"
#include "kelvida/headless/recalculate.h"
#include "kelvida/reports/studies_csv.h"
#include "model/dialyzer_clearance.h"
#include "model/kinetic_model.h"
#include "model/target_flag.h"
#include "platform/dosfs.h"
#include "platform/journal.h"
#include "platform/options.h"
#include "records/entry_rules.h"
#include "records/record_journal.h"
#include "text/cp437.h"
#include "text/numtext.h"

namespace kv {

const char* const kImportCsvUsage =
    "       kelvida --import-csv IN --into NAME [--dry-run] [--all-or-nothing]\n"
    "               [--format pre-post-pre|post-pre-post] [--drive X=PATH]...\n"
    "         appends the studies of the CSV file IN (a host path holding a \"/\",\n"
    "         else named as FILE is) to the patient file NAME (named as for\n"
    "         --recalculate; a new file when none exists, of the order --format or\n"
    "         the Sampling order column gives). Columns by their header names in\n"
    "         any order, as --export-csv writes them; each row is checked as data\n"
    "         entry checks a typed value and calculated as data entry does; a\n"
    "         refused row is named with its line and column. --all-or-nothing:\n"
    "         one refused row and nothing is written. --dry-run writes nothing.\n"
    "         Exit status: 0 every row imported and calculated, 1 some refused or\n"
    "         not calculated, 2 nothing could be done.\n";

namespace {

// The CSV is read whole; a list of 150 studies is far below this.
constexpr std::size_t kLargestInput = 8 << 20;

// What a column holds.
enum class Input {
  // The entries serve as indexes into the table of column positions, so Date and DateIso, being
  // separate entries, may both be present in one file.
  Name,
  Unitno,
  Date,
  DateIso,
  Dialyzer,
  QB,
  QD,
  TIntrvl,
  TDial,
  TdMean,
  NWk,
  KR,
  KD,
  Wt1,
  Wt2,
  Wt3,
  Bun1,
  Bun2,
  Bun3,
  VEst,
  Order,
};
// Order has to stay the last entry of Input, as the size of the position table is computed from
// it; an entry placed after it would index past the end.
constexpr std::size_t kInputs = static_cast<std::size_t>(Input::Order) + 1;

// How its cells are read.
enum class Form {
  // The row reader asks by name for HoursMinutes, BunMgDl and Litres. For the other forms, the
  // Input itself decides which reading method is called.
  Text,
  Whole,
  Single,
  Minutes,
  HoursMinutes,
  Kg,
  BunMgDl,
  UreaMmolL,
  Litres,
  Percent
};

// One accepted heading. Several of them may lead to the same Input, as BUN-1 in mg/dl and Urea-1
// in mmol/l do, and a file may then use one of them but not both.
struct Header {
  std::string_view name;
  std::string_view unit;  // "" for a column without unit
  Input input;
  Form form;
};

// Every header an input column may have: the export's names and units, and
// the other units the import converts.
constexpr Header kHeaders[] = {
    {"Name", "", Input::Name, Form::Text},
    {"Unitno", "", Input::Unitno, Form::Text},
    {"Date", "", Input::Date, Form::Text},
    {"Date", "ISO", Input::DateIso, Form::Text},
    {"Dialyzer", "", Input::Dialyzer, Form::Text},
    {"QB", "ml/min", Input::QB, Form::Whole},
    {"QD", "ml/min", Input::QD, Form::Whole},
    {"T-intrvl", "min", Input::TIntrvl, Form::Minutes},
    {"T-intrvl", "h:mm", Input::TIntrvl, Form::HoursMinutes},
    {"T-dial", "min", Input::TDial, Form::Minutes},
    {"T-dial", "h:mm", Input::TDial, Form::HoursMinutes},
    {"Td-mean", "min", Input::TdMean, Form::Minutes},
    {"Td-mean", "h:mm", Input::TdMean, Form::HoursMinutes},
    {"#/wk", "", Input::NWk, Form::Whole},
    {"KR", "ml/min", Input::KR, Form::Single},
    {"KD", "ml/min", Input::KD, Form::Whole},
    {"Wt-1", "kg", Input::Wt1, Form::Kg},
    {"Wt-2", "kg", Input::Wt2, Form::Kg},
    {"Wt-3", "kg", Input::Wt3, Form::Kg},
    {"BUN-1", "mg/dl", Input::Bun1, Form::BunMgDl},
    {"BUN-2", "mg/dl", Input::Bun2, Form::BunMgDl},
    {"BUN-3", "mg/dl", Input::Bun3, Form::BunMgDl},
    {"Urea-1", "mmol/l", Input::Bun1, Form::UreaMmolL},
    {"Urea-2", "mmol/l", Input::Bun2, Form::UreaMmolL},
    {"Urea-3", "mmol/l", Input::Bun3, Form::UreaMmolL},
    {"V-est", "l", Input::VEst, Form::Litres},
    {"V-est", "%", Input::VEst, Form::Percent},
    {"Sampling order", "", Input::Order, Form::Text},
};

// Results and indices: recalculated, whatever the file says. The TAC
// target too: data entry derives every study's target from its PCR.
constexpr std::string_view kResultNames[] = {"TAC-trgt",
                                             "KD-est",
                                             "T-trgt",
                                             "Pre-mean",
                                             "Pre-trgt",
                                             "TAC",
                                             "VD",
                                             "G",
                                             "G-est",
                                             "PCR",
                                             "PCR-est",
                                             "Kt/V",
                                             "spKt/V",
                                             "eKt/V",
                                             "stdKt/V",
                                             "URR",
                                             "Status",
                                             "stdKt/V with KR",
                                             "Predicted Kt/V",
                                             "Predicted spKt/V",
                                             "Predicted eKt/V",
                                             "Predicted stdKt/V",
                                             "Predicted stdKt/V with KR",
                                             "Predicted URR",
                                             "Dose index",
                                             "Minimum dose",
                                             "T for minimum dose",
                                             "Target dose",
                                             "T for target dose"};

// The columns a study cannot do without (the dialyzer is a name or a KD).
constexpr Input kRequired[] = {Input::Name,    Input::Unitno, Input::NWk,   Input::QB,
                               Input::QD,      Input::KR,     Input::TDial, Input::TdMean,
                               Input::TIntrvl, Input::Bun1,   Input::Bun2,  Input::Bun3,
                               Input::Wt1,     Input::Wt2,    Input::Wt3};

// Compares without regard to letter case. The sizes must be compared first, because std::equal is
// given no end for b and would read past a shorter one.
bool sameWords(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return upperLetter(x) == upperLetter(y);
         });
}

// The headers an input may have, as the messages list them.
std::string headersOf(Input input) {
  // For Input::Bun1 this gives "BUN-1 [mg/dl] or Urea-1 [mmol/l]"; a heading without a unit is
  // listed without brackets.
  std::string list;
  for (const Header& h : kHeaders) {
    if (h.input != input) continue;
    if (!list.empty()) list += " or ";
    list += std::string(h.name) + (h.unit.empty() ? "" : " [" + std::string(h.unit) + "]");
  }
  return list;
}

// A cell as the messages quote it: printable, and not endless.
std::string quoted(std::string_view cell) {
  // The limit of 24 counts bytes of the cell as it stands in the file, before printable works on
  // them.
  std::string shown = printable(std::string(cell.substr(0, 24)));
  if (cell.size() > 24) shown += "...";
  return "\"" + shown + "\"";
}

// The UTF-8 text of a cell in the code page, each character as the keyboard
// would have typed it; nothing after the reason in `why`.
std::optional<std::string> codePageText(std::string_view utf8, std::string& why) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // The high bits of the first byte tell how many bytes the character takes. A continuation byte
    // standing first, or a byte from 0xF8 up, gives 0 and is refused.
    const int length = b < 0x80             ? 1
                       : (b & 0xE0) == 0xC0 ? 2
                       : (b & 0xF0) == 0xE0 ? 3
                       : (b & 0xF8) == 0xF0 ? 4
                                            : 0;
    // The second test catches a character cut off by the end of the cell, so the loop below never
    // reads past it.
    if (length == 0 || i + length > utf8.size()) {
      why = "not UTF-8 text";
      return std::nullopt;
    }
    // The shift leaves the payload bits of the first byte: masks 0x1F, 0x0F and 0x07 for two,
    // three and four bytes. For C3 A9, the first byte gives 3 and the second adds 0x29, which
    // makes 0xE9.
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) {
        why = "not UTF-8 text";
        return std::nullopt;
      }
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms and surrogates are no characters.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length and holds the smallest value that needs that many bytes. C0
    // 80 decodes to 0, which is below 0x80, and is refused as overlong.
    if (c < kLeast[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      why = "not UTF-8 text";
      return std::nullopt;
    }
    // A negative code means that the character has no typed form; the reason then gives its code
    // point, since a control character could not be shown as itself.
    const int code = typedCode(c);
    if (code < 0) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
      why = std::string(c < 0x20 || c == 0x7F ? "holds the control character " : "holds ") + buf +
            (c < 0x20 || c == 0x7F ? "" : ", which no key types into a name");
      return std::nullopt;
    }
    out += static_cast<char>(code);
    i += length;
  }
  return out;
}

// The value of a number cell in the stored unit: the decimal point moved by
// `shift` places (mg/dl to mg/ml is -2) before the one rounding to a
// single, so that the export's shortest decimal reads back to the same bits.
std::optional<float> decimalValue(std::string_view cell, int shift, std::string& why) {
  if (!readAsOneNumber(cell)) {  // the one rule for numeric text
    try {
      // Called just to see whether it throws: that separates text that is no number from a number
      // too large, and the value itself is dropped.
      numericValue(cell);
      why = "not a number";
    } catch (const Failure&) {  // a number, but beyond the range of a single
      why = "beyond what a record can hold";
    }
    return std::nullopt;
  }
  // The text is taken apart into mantissa and exponent so that the shift can be added to the
  // exponent. "84" with shift -2 becomes "84e-2", and "1.5E+2" with shift 3 becomes "1.5e5". No
  // multiplication takes place, so no second rounding creeps in.
  std::string mantissa;
  long exponent = 0;
  bool in_exponent = false, exponent_negative = false;  // of the text's own exponent
  for (const char c : cell) {
    if (c == ' ') continue;
    // D is accepted as an exponent letter beside E; the text built below uses "e" for both, the
    // form std::from_chars reads.
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      in_exponent = true;
    } else if (!in_exponent) {
      // A plus sign is left out because std::from_chars does not accept a leading one; a minus
      // sign stays.
      if (c != '+') mantissa += c;
    } else if (c == '-') {
      exponent_negative = true;
    } else if (c >= '0' && c <= '9') {
      // The cap keeps a long run of exponent digits from overflowing the long.
      exponent = std::min(exponent * 10 + (c - '0'), 100000L);
    }
  }
  const std::string text =
      mantissa + "e" + std::to_string((exponent_negative ? -exponent : exponent) + shift);
  float v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Below the smallest single: 0, as a record stores any value that small.
  if (error == std::errc::result_out_of_range && std::fabs(std::strtod(text.c_str(), nullptr)) < 1)
    return 0.0f;
  // The end must be reached as well, so that a number followed by unread characters is not taken
  // for the whole cell.
  if (error != std::errc() || end != text.data() + text.size() || !storableSingle(v)) {
    why = "beyond what a record can hold";
    return std::nullopt;
  }
  return v;
}

std::optional<int16_t> wholeValue(std::string_view cell, std::string& why) {
  // Going through the single first means that whole-number fields accept the same spellings of a
  // number as the others, exponents included.
  const std::optional<float> v = decimalValue(cell, 0, why);
  if (!v) return std::nullopt;
  const std::optional<int16_t> w = storableWhole(v);
  if (!w) why = "beyond what a whole-number field holds (-32768 to 32767)";
  return w;
}

// "4:00" as 240 minutes: hours, a colon, two digits of minutes below 60.
std::optional<int16_t> hoursMinutes(std::string_view cell, std::string& why) {
  // Without a colon, find gives npos and colon + 1 wraps to 0, so both substr calls stay valid;
  // the test for npos below then refuses the cell.
  const size_t colon = cell.find(':');
  const std::string_view hours = cell.substr(0, colon), minutes = cell.substr(colon + 1);
  auto digits = [](std::string_view t) {
    return !t.empty() &&
           std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (colon == std::string_view::npos || !digits(hours) || hours.size() > 3 ||
      minutes.size() != 2 || !digits(minutes) || minutes[0] > '5') {
    why = "not a time as h:mm";
    return std::nullopt;
  }
  int h = 0;
  for (const char c : hours) h = h * 10 + (c - '0');
  // "3:30" gives 3 * 60 + 3 * 10 + 0 = 210. With at most three digits of hours the sum cannot pass
  // 59999, which an int and a single both hold exactly.
  return storableWhole(static_cast<float>(h * 60 + (minutes[0] - '0') * 10 + (minutes[1] - '0')));
}

// A study date as data entry keeps it: MM/DD/YY, from MM/DD/YY or ISO.
std::optional<std::string> studyDate(std::string_view cell) {
  // A non-empty answer from isoDate means that the cell is already in the stored form and is kept
  // unchanged.
  if (!isoDate(std::string(cell)).empty()) return std::string(cell);
  if (cell.size() == 10 && cell[4] == '-' && cell[7] == '-') {
    const std::string year(cell.substr(0, 4));
    // Comparing as text works because the year is four characters long. The range spans a hundred
    // years, so two digits are enough to tell its years apart.
    if (year >= "1930" && year <= "2029") {
      const std::string typed = std::string(cell.substr(5, 2)) + "/" +
                                std::string(cell.substr(8, 2)) + "/" + year.substr(2);
      // The rearranged date must convert back to the very cell given: 2024-03-09 becomes 03/09/24
      // and has to return as 2024-03-09. This also rejects letters or a wrong month that the
      // checks on length and dashes let through.
      if (isoDate(typed) == cell) return typed;
    }
  }
  return std::nullopt;
}

// Accepts the two names in upper or lower case. No value means some other text, which the callers
// turn into a message of their own.
std::optional<SamplingOrder> orderNamed(std::string_view text) {
  if (sameWords(text, prePostPre().name)) return SamplingOrder::kPrePostPre;
  if (sameWords(text, postPrePost().name)) return SamplingOrder::kPostPrePost;
  return std::nullopt;
}

// A column of the file, known or not. The form stays null for a heading that matched nothing; the
// row reader gets at forms through the position table, which holds matched columns alone.
struct Column {
  std::string header;  // as the file writes it
  const Header* form = nullptr;
};

// One row read into a study; the first fault, in the order data entry asks
// its questions, refuses it.
class RowReader {
 public:
  // Keeps references to all four arguments, so they must outlive the reader. readStudies uses each
  // reader as a temporary within one expression.
  RowReader(const std::vector<Column>& columns, const std::array<int, kInputs>& at,
            const CsvRow& row, const DialyzerTable& dialyzers)
      : columns_(columns), at_(at), row_(row), dialyzers_(dialyzers) {}

  // Gives the study, or a row whose fault is set. In the second case the study may be half filled
  // and must not be used. The order is both read and set, which makes the sequence of the rows
  // matter.
  ImportRow read(std::optional<SamplingOrder>& order) {
    ImportRow out;
    out.line = row_.line;
    if (!row_.fault.empty()) return refused(out, row_.fault);
    // Cells are found by their position in the header, so a row with a missing or extra cell could
    // put values under the wrong headings; it is refused before any cell is looked up.
    if (row_.cells.size() != columns_.size())
      return refused(out, "has " + std::to_string(row_.cells.size()) + " cells, the header " +
                              std::to_string(columns_.size()));
    PatientRecord& r = out.study;
    try {
      // Must come first: it guarantees that the order has a value, which the BUN and weight checks
      // below dereference.
      readOrder(order);
      r.name = text(Input::Name);
      fault(Input::Name, nameFault(r.name));
      r.unitno = text(Input::Unitno);
      r.date = date();
      r.n_wk = whole(Input::NWk);
      fault(Input::NWk, dialysesPerWeekFault(r.n_wk));
      dialyzer(r);
      r.kr = number(Input::KR, 0);
      fault(Input::KR, residualClearanceFault(r.kr));
      r.t_dial = minutes(Input::TDial);
      fault(Input::TDial, dialysisTimeFault(r.t_dial));
      r.t_intrvl = minutes(Input::TIntrvl);
      fault(Input::TIntrvl, intervalFault(r.t_intrvl));
      r.td_mean = minutes(Input::TdMean);
      r.bun1 = bun(Input::Bun1);
      r.bun2 = bun(Input::Bun2);
      r.bun3 = bun(Input::Bun3);
      // The value to check is BUN-1 for pre-post-pre and BUN-2 for post-pre-post. This choice has
      // to agree with firstBunField, or the message would name a different column from the one
      // checked.
      const Input first_bun = *order == SamplingOrder::kPrePostPre ? Input::Bun1 : Input::Bun2;
      fault(first_bun, firstBunFault(r.*firstBunField(*order)));
      r.wt1 = number(Input::Wt1, 0);
      r.wt2 = number(Input::Wt2, 0);
      r.wt3 = number(Input::Wt3, 0);
      const Input first_weight = *order == SamplingOrder::kPrePostPre ? Input::Wt1 : Input::Wt2;
      fault(first_weight, firstWeightFault(r.*firstWeightField(*order)));
      // Needs Wt-2, so the weights are read before it.
      r.v_est = volume(r.wt2);
    } catch (const Refused& e) {
      return refused(out, e.why);
    }
    return out;
  }

 private:
  // Carries a reason from whichever helper finds a fault up to the handler in read, which turns it
  // into the fault of the row. It is not meant to leave this class.
  struct Refused {
    std::string why;
  };

  static ImportRow& refused(ImportRow& row, const std::string& why) {
    row.fault = why;
    return row;
  }

  // A position of -1 stands for a column that the file does not have. For optional columns this
  // must be asked before column, cell or form is used; readStudies has already made sure of the
  // required ones.
  bool has(Input input) const { return at_[static_cast<size_t>(input)] >= 0; }
  const Column& column(Input input) const { return columns_[at_[static_cast<size_t>(input)]]; }
  std::string_view cell(Input input) const {
    // The view points into the row's own string and is free of outer blanks, so a cell of nothing
    // but blanks counts as empty.
    return withoutOuterBlanks(row_.cells[at_[static_cast<size_t>(input)]]);
  }
  [[noreturn]] void refuse(Input input, const std::string& why) const {
    // The result reads, for example: column QB [ml/min], "abc": not a number. The caller adds the
    // line number in front.
    throw Refused{"column " + column(input).header + ", " + quoted(cell(input)) + ": " + why};
  }
  void fault(Input input, std::string_view why) const {
    // The rule functions answer with an empty text when the value is acceptable, so their result
    // can be passed in directly.
    if (!why.empty()) refuse(input, std::string(why));
  }
  Form form(Input input) const { return column(input).form->form; }

  // An empty cell is not refused here, unlike in the number readers; for the name, that is left to
  // nameFault.
  std::string text(Input input) const {
    std::string why;
    std::optional<std::string> t = codePageText(cell(input), why);
    if (!t) refuse(input, why);
    return *t;
  }

  void readOrder(std::optional<SamplingOrder>& order) const {
    // An empty cell counts like a missing column: the row takes the order already known.
    if (has(Input::Order) && !cell(Input::Order).empty()) {
      const std::optional<SamplingOrder> given = orderNamed(cell(Input::Order));
      if (!given) refuse(Input::Order, "neither pre-post-pre nor post-pre-post");
      // The order stays set even if a later cell refuses this row, so the rows after it are still
      // held to it.
      if (!order) order = given;  // a new file takes its first row's order
      if (*given != *order)
        refuse(Input::Order, "the patient file is " + samplingFormat(*order).name);
    }
    if (!order) throw Refused{"no Sampling order, and a new file needs --format"};
  }

  std::string date() const {
    // A filled Date cell wins over Date [ISO]. If Date is empty and there is no ISO column, Date
    // stays the chosen one, so that the refusal names a column the file really has.
    const bool typed = has(Input::Date) && !cell(Input::Date).empty();
    const Input input = typed || !has(Input::DateIso) ? Input::Date : Input::DateIso;
    if (!has(input)) throw Refused{"no date"};
    if (cell(input).empty()) refuse(input, "empty: a value is needed");
    const std::optional<std::string> d = studyDate(cell(input));
    if (!d) refuse(input, "not a date (MM/DD/YY or YYYY-MM-DD, 1930 to 2029)");
    return *d;
  }

  void needed(Input input) const {
    if (cell(input).empty()) refuse(input, "empty: a value is needed");
  }

  float number(Input input, int shift) const {
    needed(input);
    std::string why;
    const std::optional<float> v = decimalValue(cell(input), shift, why);
    if (!v) refuse(input, why);
    return *v;
  }

  int16_t whole(Input input) const {
    needed(input);
    std::string why;
    const std::optional<int16_t> v = wholeValue(cell(input), why);
    if (!v) refuse(input, why);
    return *v;
  }

  int16_t minutes(Input input) const {
    needed(input);
    std::string why;
    // A colon in a column of minutes is read as h:mm as well, but not the reverse: a plain "4"
    // under an h:mm heading is refused rather than taken as 4 minutes.
    const bool clock =
        form(input) == Form::HoursMinutes || cell(input).find(':') != std::string_view::npos;
    const std::optional<int16_t> v =
        clock ? hoursMinutes(cell(input), why) : wholeValue(cell(input), why);
    if (!v) refuse(input, why);
    return *v;
  }

  float bun(Input input) const {
    // The shift of -2 turns mg/dl into the stored mg/ml: 84 becomes 0.84.
    if (form(input) == Form::BunMgDl) return number(input, -2);
    // Urea in mmol/l: 1 mmol/l of urea carries 2.8 mg/dl of urea nitrogen.
    // The product goes through its decimal so that an exact one (30 mmol/l,
    // 84 mg/dl) gives the very record typing 84 gives.
    const double mmol = number(input, 0);
    char mgdl[40];
    // Fifteen digits drop the rounding noise in the last bits of the double, so 30 * 2.8 prints as
    // 84 and then takes the same path as a typed 84.
    std::snprintf(mgdl, sizeof mgdl, "%.15g", mmol * 2.8);
    std::string why;
    const std::optional<float> v = decimalValue(mgdl, -2, why);
    if (!v) refuse(input, why);
    return *v;
  }

  float volume(float wt2) const {
    const bool given = has(Input::VEst) && !cell(Input::VEst).empty();
    std::optional<float> v;
    // Litres are stored a thousandfold, so 36.5 is kept as 36500. This form does not depend on the
    // weight.
    if (given && form(Input::VEst) == Form::Litres) return number(Input::VEst, 3);
    // What is left is a percentage of Wt-2, either the one given or the standard one when the
    // column or the cell is empty. The two refusals below differ because a standard value has no
    // cell to quote.
    v = estimatedVolume(given ? number(Input::VEst, 0) : kStandardVolumePercent, wt2);
    if (!v) {
      if (given) refuse(Input::VEst, "beyond what a record can hold");
      throw Refused{"the standard V-est of 60 % of Wt-2 is beyond what a record can hold"};
    }
    return *v;
  }

  // The dialyzer and the flows: a typed KD stands as given; without one the
  // dialyzer must be in the table, which gives KD from the flows as data
  // entry computes it (a dialysate flow of 0 is taken as 500 first).
  void dialyzer(PatientRecord& r) const {
    // The cut to 8 comes after the conversion to the code page, where each character is one byte,
    // so it cannot split a character.
    if (has(Input::Dialyzer)) r.dialyzer = text(Input::Dialyzer).substr(0, 8);
    // Both flows must be in the record before the clearance is calculated from it further down.
    r.qd = storedDialysateFlow(whole(Input::QD));
    r.qb = whole(Input::QB);
    if (has(Input::KD) && !cell(Input::KD).empty()) {
      r.kd = whole(Input::KD);
      fault(Input::KD, dialyzerClearanceFault(r.kd));
      return;
    }
    // Trailing blanks are ignored on both sides; otherwise the name must match the table exactly,
    // letter case included.
    const std::string_view name = withoutTrailingBlanks(r.dialyzer);
    const auto entry =
        std::find_if(dialyzers_.begin(), dialyzers_.end(),
                     [&](const DialyzerEntry& e) { return withoutTrailingBlanks(e.name) == name; });
    // The test for the column is needed beside the search, as without a Dialyzer column the name
    // was never filled from the file and a match would mean nothing.
    if (!has(Input::Dialyzer) || entry == dialyzers_.end()) {
      if (has(Input::Dialyzer))
        refuse(Input::Dialyzer, "not in the dialyzer table of KELVIDA.DTA, and no KD given");
      throw Refused{"no KD given, and no dialyzer to look it up"};
    }
    try {
      // Works from the flows already in the record and the table entry's ka; a clearance too large
      // for the field arrives as a Failure and is blamed on the dialyzer cell.
      dialyzerClearanceFromKoA(r, entry->ka);
    } catch (const Failure&) {
      refuse(Input::Dialyzer, "its clearance at these flows is beyond a whole number");
    }
  }

  // References to the caller's data, not copies; the positions index both the columns and the
  // cells of the row.
  const std::vector<Column>& columns_;
  const std::array<int, kInputs>& at_;
  const CsvRow& row_;
  const DialyzerTable& dialyzers_;
};

}  // namespace

// Takes the order if it is already fixed and gives back in the table the one that finally held. A
// problem without rows means that the header or the text was unusable; a problem with rows means
// that the text broke off in an open quote after them.
ImportTable readStudies(std::string_view csv_text, std::optional<SamplingOrder> order,
                        const DialyzerTable& dialyzers) {
  ImportTable table;
  table.order = order;
  const CsvText csv = readCsv(csv_text);
  if (csv.rows.empty()) {
    table.problem = csv.problem.empty()
                        ? "no header row"
                        : "line " + std::to_string(csv.problem_line) + ": " + csv.problem;
    return table;
  }
  const CsvRow& head = csv.rows.front();
  // A fault in the header ends the whole reading, while a fault in a later row costs that row
  // alone.
  if (!head.fault.empty()) {
    table.problem = "line " + std::to_string(head.line) + ": " + head.fault;
    return table;
  }
  std::vector<Column> columns;
  std::array<int, kInputs> at;
  // Marks each input as not found, since 0 is a valid position.
  at.fill(-1);
  for (size_t i = 0; i < head.cells.size(); ++i) {
    Column column;
    column.header = printable(std::string(withoutOuterBlanks(head.cells[i])));
    // The views point into the header row, which lives as long as this function; the printable
    // copy above is for messages.
    std::string_view name = withoutOuterBlanks(head.cells[i]), unit;
    // Splits at the last opening bracket if the heading ends in a closing one: "V-est [l]" gives
    // the name "V-est" and the unit "l". Without brackets the unit stays empty.
    const size_t open = name.rfind('[');
    if (open != std::string_view::npos && name.ends_with(']')) {
      unit = withoutOuterBlanks(name.substr(open + 1, name.size() - open - 2));
      name = withoutOuterBlanks(name.substr(0, open));
    }
    bool known_name = false;
    for (const Header& h : kHeaders) {
      if (!sameWords(h.name, name)) continue;
      // Name and unit are tracked apart so that a known name with a wrong unit can be told from an
      // unknown column.
      known_name = true;
      if (sameWords(h.unit, unit)) column.form = &h;
    }
    // A known column in an unknown unit stops the import instead of being ignored, because its
    // numbers could not be interpreted. "Wt-1 [lb]" is answered with the advice to give it as Wt-1
    // [kg].
    if (known_name && !column.form) {
      table.problem =
          "column " + std::to_string(i + 1) + ", " + column.header + ": " +
          (unit.empty() ? "no unit"
                        : "the unit " + printable(std::string(unit)) + " is not known") +
          "; give it as " + headersOf([&] {
            for (const Header& h : kHeaders)
              if (sameWords(h.name, name)) return h.input;
            return Input::Name;
          }());
      return table;
    }
    if (column.form) {
      int& place = at[static_cast<size_t>(column.form->input)];
      // Catches the same heading twice and also two units for one value, such as BUN-1 [mg/dl]
      // beside Urea-1 [mmol/l], where neither could be preferred.
      if (place >= 0) {
        table.problem = "columns " + std::to_string(place + 1) + " and " + std::to_string(i + 1) +
                        " both give " + headersOf(column.form->input);
        return table;
      }
      place = static_cast<int>(i);
    } else if (!column.header.empty()) {
      // Result columns are skipped silently, as they are expected in a file that was exported.
      // Other unknown headings are collected so that a misspelt one shows up in the report.
      const bool result = std::any_of(std::begin(kResultNames), std::end(kResultNames),
                                      [&](std::string_view r) { return sameWords(r, name); });
      if (!result) table.ignored.push_back(column.header);
    }
    // Unmatched columns are kept too, because the positions and the comparison of cell counts rely
    // on one entry per cell of the header.
    columns.push_back(std::move(column));
  }
  // All missing columns are gathered before refusing, so one message can list them as "A, B and
  // C".
  std::vector<std::string> missing;
  for (const Input input : kRequired)
    if (at[static_cast<size_t>(input)] < 0) missing.push_back(headersOf(input));
  if (at[static_cast<size_t>(Input::Date)] < 0 && at[static_cast<size_t>(Input::DateIso)] < 0)
    missing.push_back("Date or Date [ISO]");
  if (at[static_cast<size_t>(Input::Dialyzer)] < 0 && at[static_cast<size_t>(Input::KD)] < 0)
    missing.push_back("Dialyzer or KD [ml/min]");
  if (!missing.empty()) {
    table.problem = "no column for " + missing.front();
    for (size_t i = 1; i < missing.size(); ++i)
      table.problem += (i + 1 == missing.size() ? " and " : ", ") + missing[i];
    return table;
  }
  // The rows are read in the sequence of the file, with the table's order passed by reference: the
  // first row that states an order settles it for those after it.
  for (size_t i = 1; i < csv.rows.size(); ++i)
    table.rows.push_back(RowReader(columns, at, csv.rows[i], dialyzers).read(table.order));
  // Set after the rows so that both are available; the caller decides what rows before an open
  // quote are worth.
  if (!csv.problem.empty())
    table.problem = "line " + std::to_string(csv.problem_line) + ": " + csv.problem;
  return table;
}

namespace {

// The CSV's bytes, or nothing after the reason in `why`.
std::optional<std::string> inputText(FileSystem& fs, const std::string& given,
                                     const std::string& data_directory, std::filesystem::path& host,
                                     std::string& why) {
  std::string text;
  // A slash marks a host path. Other names go through the same lookup as patient file names,
  // drives and data directory included.
  if (given.find('/') != std::string::npos) {
    host = given;
    // Relative to the working directory of the drive map, which need not be that of the process.
    if (host.is_relative()) host = fs.drives().working_dir / host;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(host, ec)) {
      why = printable(given) + (std::filesystem::exists(host, ec) ? ": not a file" : " not found");
      return std::nullopt;
    }
    std::ifstream in(host, std::ios::binary);
    // Asks for one byte more than allowed, so a file that is too large shows itself by its size
    // below without being read to its end.
    text.resize(kLargestInput + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reaching the end of the file early sets the fail and end bits but not the bad bit, so a
    // short file is not mistaken for a read error.
    if (in.bad()) {
      why = printable(given) + ": cannot be read";
      return std::nullopt;
    }
    text.resize(static_cast<size_t>(in.gcount()));
  } else {
    NamedFile named = nameOnCommandLine(fs, given, data_directory);
    try {
      // The host path is handed out as well, since the caller compares it with the target file.
      host = named.files->resolve(named.name);
      text = named.files->readAll(named.name);
    } catch (const Failure& f) {
      why = f.number == kFileNotFound
                ? printable(named.name) + " not found"
                : printable(given) + ": cannot be read " + failureInWords(f, printable(named.name));
      return std::nullopt;
    }
  }
  if (text.size() > kLargestInput) {
    why =
        printable(given) + ": larger than 8 MB, far more than the 150 studies a patient file holds";
    return std::nullopt;
  }
  return text;
}

bool sameHostFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  // Recognizes one file under two names, such as through a link. That needs existing files, so for
  // a target still to be made the normalized paths are compared instead.
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

// Each row ends up either imported or refused. Those not calculated are part of the imported ones,
// stored with zero results.
struct Counts {
  int rows = 0, imported = 0, refused = 0, not_calculated = 0;
};

}  // namespace

// Works through all rows in memory and writes at one place near the end. The early returns give
// status 2 and leave the patient file untouched; a dry run follows the same path up to the write,
// and so reports the same rows.
int importCsvIntoPatientFile(FileSystem& fs, const ImportCsvOptions& options, std::ostream& out,
                             std::ostream& err) {
  const std::optional<CommandConfig> config = readCommandConfig(fs, err);
  if (!config) return 2;

  NamedFile target = nameOnCommandLine(fs, options.into, config->data_directory);
  const std::string& name = target.name;
  try {
    // NAME alone is the .BAB or the .ABA that exists, else a new file of the
    // order given.
    const bool has_extension = hasExtension(name);
    std::string why;
    if (!addPatientExtension(target, options.into, "import into",
                             options.format ? samplingFormat(*options.format).extension : "", why))
      return commandFailure(err, why);
    const bool exists = target.files->exists(target.name);
    // Still empty after this for a name without an extension that got none above; the rows must
    // then supply the order.
    std::optional<SamplingOrder> order;
    if (const std::optional<SamplingFormat> named = formatOfPatientFile(target.name))
      order = named->order;
    // Looks at whether the user typed an extension, which was noted before the name could be
    // completed: an extension of another kind is refused instead of being extended.
    if (has_extension && !order) return commandFailure(err, notPatientFileName(options.into));
    if (options.format && order && *options.format != *order)
      return commandFailure(err, printable(target.name) + " is a " + samplingFormat(*order).name +
                                     " file, not " + samplingFormat(*options.format).name);

    std::filesystem::path input_host;
    const std::optional<std::string> csv =
        inputText(fs, options.input, config->data_directory, input_host, why);
    if (!csv) return commandFailure(err, why);
    // Without this check the CSV itself could be replaced by patient records.
    if (sameHostFile(input_host, target.files->resolve(target.name)))
      return commandFailure(err, printable(options.into) +
                                     ": the CSV file itself; name the patient file to import into");

    // The lock of the record file refuses a file another program holds open
    // and keeps it from being opened while the import works.
    RecordFile lock;
    std::string image;
    if (exists) {
      // Opened before the bytes are read, so that the copy to which studies are added is taken
      // under the lock.
      lock = target.files->openRecords(target.name, false);
      image = target.files->readAll(target.name);
      // Appended records would start off the record boundary after a partial one and could not be
      // read back at their numbers.
      if (image.size() % kRecordSize != 0)
        return commandFailure(err, printable(target.name) + " ends in a partial record of " +
                                       std::to_string(image.size() % kRecordSize) +
                                       " bytes; nothing imported");
    }
    const int before = static_cast<int>(image.size() / kRecordSize);

    ImportTable table = readStudies(*csv, order, config->dialyzers);
    if (table.rows.empty() && !table.problem.empty())
      return commandFailure(err, printable(options.input) + ": " + table.problem);
    if (!table.problem.empty())  // rows before an unending quote are read, none is imported
      return commandFailure(err,
                            printable(options.input) + ": " + table.problem + "; nothing imported");
    if (table.rows.empty())
      return commandFailure(err,
                            printable(options.input) + ": no rows of studies below the header");
    if (!order) {
      // No row got as far as stating an order, either because the column is missing or because
      // each row was refused earlier.
      if (!table.order)
        return commandFailure(err, printable(options.input) +
                                       ": no Sampling order column; a new file needs --format");
      order = table.order;
      // The extension follows from the order, so a new file gets its full name just here. Whether
      // that name is already taken is checked before the write.
      target.name += samplingFormat(*order).extension;
    }
    const SamplingFormat format = samplingFormat(*order);

    // The report is held back until the write has succeeded, so a failed import does not first
    // claim records as imported.
    std::vector<std::string> lines;
    for (const std::string& column : table.ignored)
      lines.push_back("column " + column + " ignored");
    Counts counts;
    // Numbers the studies as they will stand in the file. With 10 studies there already and the
    // first row refused, the second row becomes record 11.
    int record = before;
    for (ImportRow& row : table.rows) {
      ++counts.rows;
      if (!row.fault.empty()) {
        ++counts.refused;
        lines.push_back("line " + std::to_string(row.line) + ": " + row.fault + "; not imported");
        continue;
      }
      PatientRecord& r = row.study;
      // A fresh one for each row, so that a note belongs to the study it is printed with.
      HeadlessUi ui;
      std::string refusal;
      try {
        calculatePatient(r, format, config->line, ui);
      } catch (const CalculationFailure& e) {
        refusal = e.what();
      } catch (const Failure& e) {  // a result the record cannot hold
        refusal = e.what();
      }
      if (!refusal.empty()) clearResults(r);  // as data entry stores a refused study
      RecordBytes bytes;
      try {
        // A study that cannot be packed counts as refused and takes no record number, which keeps
        // the numbers in step with the bytes appended.
        bytes = packRecord(r);
      } catch (const Failure& e) {
        ++counts.refused;
        lines.push_back("line " + std::to_string(row.line) + ": cannot be stored (" + e.what() +
                        "); not imported");
        continue;
      }
      ++record;
      ++counts.imported;
      image.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      if (refusal.empty()) {
        lines.push_back(resultLine(record, r, ui.note, format.order));
      } else {
        ++counts.not_calculated;
        lines.push_back(studyHead(record, r) + "  not calculated: " + printable(refusal) +
                        "; imported with zero results  " +
                        std::string(targetFlagMessage(TargetFlag::Refused)));
      }
    }
    // Checked after the rows are worked through, as refused ones take no place: 148 studies and 3
    // accepted make 151, and none of them is written.
    if (before + counts.imported > kPatientLimit)
      return commandFailure(
          err, printable(target.name) + " holds " + std::to_string(before) + " studies and " +
                   std::to_string(counts.imported) + " more would pass the limit of " +
                   std::to_string(kPatientLimit) + " a patient file holds; nothing imported");

    const bool stopped = options.all_or_nothing && counts.refused > 0;
    // With no accepted row the file is left alone, so an import that brings nothing does not
    // create an empty patient file.
    const bool written = !options.dry_run && !stopped && counts.imported > 0;
    if (written) {
      // A new file named since the start is not taken over.
      if (!exists && target.files->exists(target.name))
        return commandFailure(err, printable(target.name) +
                                       " was made by another program meanwhile; nothing imported");
      // Each imported study is a new study of the journal beside the file.
      const std::filesystem::path host_path = target.files->resolve(target.name);
      Journal journal = journalBeside(host_path, "kelvida", target.files->seam());
      journal.settleOpen();
      std::vector<JournalEntry> changes;
      const std::string shown = nameInJournal(target, host_path);
      // The bytes are cut back out of the image, record n starting at (n - 1) * kRecordSize, so
      // the journal holds exactly what the file gets. The empty earlier state says that no study
      // stood there before.
      for (int n = before + 1; n <= before + counts.imported; ++n) {
        RecordBytes now{};
        std::copy_n(reinterpret_cast<const uint8_t*>(image.data()) + size_t(n - 1) * kRecordSize,
                    kRecordSize, now.begin());
        changes.push_back(recordChange(journal_action::kImport, shown,
                                       host_path.filename().string(), n, std::nullopt, now));
      }
      // The file write is passed in as a call, so the journal carries it out as part of recording
      // the changes. The whole image is written, old studies included.
      journal.record(changes, [&] { target.files->writeAtomic(target.name, image); });
    }
    // Released after the write and the journal, so no other program gets the file between reading
    // and replacing it.
    lock.close();
    for (const std::string& l : lines) out << l << "\n";
    out << counts.rows << (counts.rows == 1 ? " row: " : " rows: ") << counts.imported
        << " imported";
    // With 10 studies before and 2 imported this reads "as records 11 to 12". The numbers appear
    // in a dry run too, where they tell what would have been.
    if (counts.imported > 0)
      out << " as record" << (counts.imported == 1 ? " " : "s ") << before + 1
          << (counts.imported == 1 ? "" : " to " + std::to_string(before + counts.imported));
    out << " of " << printable(target.name) << ", " << counts.refused << " refused, "
        << counts.not_calculated << " not calculated\n";
    if (stopped)
      out << "nothing written: " << counts.refused << " refused and --all-or-nothing\n";
    else if (options.dry_run)
      out << "dry run: nothing written\n";
    else if (!written)
      out << "nothing written: no row to import\n";
    // Depends on the rows alone and not on whether anything was written, so a dry run gives the
    // status its rows would earn.
    return counts.refused > 0 || counts.not_calculated > 0 ? 1 : 0;
  } catch (const Failure& f) {
    // Uses the target's name as it stands by then, completed or not, beside the name the user
    // typed.
    return commandFailure(err, patientFileFailure(f, target.name, options.into));
  }
}

int runImportCsvCommand(const CommandLine& line, const DriveMap& drives, std::ostream& out,
                        std::ostream& err) {
  ImportCsvOptions options;
  options.input = line.value("--import-csv");
  options.into = line.value("--into");
  options.dry_run = line.has("--dry-run");
  options.all_or_nothing = line.has("--all-or-nothing");
  if (options.input.empty()) return commandLineFailure(err, "--import-csv needs the CSV file");
  if (options.into.empty())
    return commandLineFailure(err, "--import-csv needs --into NAME, the patient file");
  // Checked before the file system is set up, so a wrong name for the order ends the command
  // without touching a file. Without the option the format stays empty.
  if (line.has("--format")) {
    options.format = orderNamed(line.value("--format"));
    if (!options.format)
      return commandLineFailure(err, "--format is pre-post-pre or post-pre-post, not '" +
                                         printable(line.value("--format")) + "'");
  }
  FileSystem fs(drives);
  return importCsvIntoPatientFile(fs, options, out, err);
}

}  // namespace kv
