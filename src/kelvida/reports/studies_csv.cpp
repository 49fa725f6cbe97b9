/*
 * Turns patient records into one CSV text, driven by a single table of columns that pairs each
 * header with a function producing its cell. The table is walked once for the header row and once
 * per record, so both kinds of row keep the same order and number of fields. For each record the
 * dose is computed first and bundled with the record, the sampling order and a refused mark; the
 * cell functions read only that bundle. Numbers take one of two routes: six significant digits for
 * display, or the exact shortest decimal for stored singles. Quoting happens in one place, as the
 * row is joined.
 */
#include "kelvida/reports/studies_csv.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>

#include "model/adequacy.h"
#include "model/dose.h"
#include "model/pcr.h"
#include "model/target_flag.h"
#include "records/patient_record.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace kv {

namespace {

// A stored text in UTF-8, without the blanks that pad it on file.
std::string storedText(const std::string& pc) {
  // Only blanks at the end are cut; leading and inner ones stay, and a text of nothing but blanks
  // becomes empty.
  std::string s;
  // A plain char may be signed: without the cast a byte such as 0x81 could arrive as -127 instead
  // of 129.
  for (const char c : pc) appendUtf8(s, cp437ToUnicode(static_cast<uint8_t>(c)));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Enough digits to show a single-precision value, no padding.
std::string number(double v) {
  char buf[32];
  // Large values turn to exponent form: 1234567 gives "1.23457e+06", while 0.5 stays "0.5".
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// A stored single in the unit of its column, 10^shift times the stored
// one: the shortest decimal that reads back to the very same single, so an
// import of the file stores the same bytes again. Fixed form, but for values
// whose zeros would run past 15 places.
std::string storedNumber(float stored, int shift) {
  // Zero leaves early because the shift would move its exponent too: with shift -3 it would come
  // out as "0.000".
  if (stored == 0) return "0";
  char buf[32];
  // Without a precision argument, to_chars writes the fewest digits that still identify the float.
  // It adds no terminating zero, so the length comes from the returned pointer.
  const auto end = std::to_chars(buf, buf + sizeof buf, stored, std::chars_format::scientific).ptr;
  const std::string_view sci(buf, static_cast<size_t>(end - buf));  // "-4.7385996e+04"
  const size_t e_at = sci.find('e');
  std::string digits;
  // Drops the sign and the point, leaving the bare digits; the sign is put back from the value
  // itself.
  for (const char c : sci.substr(0, e_at))
    if (c >= '0' && c <= '9') digits += c;
  // The unit change touches only the exponent, never the digits, so it cannot round.
  // "-4.7385996e+04" with shift -3 has digits 47385996 and exponent 1, which ends as "-47.385996".
  const int exponent = std::stoi(std::string(sci.substr(e_at + 1))) + shift;
  std::string text = stored < 0 ? "-" : "";
  // Tested after the shift, so the limit applies to the number as shown: 1e20 with shift 0 gives
  // "1e20".
  if (exponent < -15 || exponent > 15) {
    text += digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    return text + "e" + std::to_string(exponent);
  }
  // Exponent -2 with digit 5 needs one zero behind the point: "0.05".
  if (exponent < 0)
    return text + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  const size_t whole = static_cast<size_t>(exponent) + 1;
  // Too few digits to reach the point are filled with zeros: a stored 0.5 with shift 2 has
  // exponent 1, so two whole places, and gives "50".
  if (digits.size() <= whole) return text + digits + std::string(whole - digits.size(), '0');
  return text + digits.substr(0, whole) + "." + digits.substr(whole);
}

std::string optionalNumber(const std::optional<double>& v) { return v ? number(*v) : ""; }

// The PCR as the reports show it, but empty where it has no value.
std::optional<double> pcr(float g, float v) {
  const std::optional<float> value = optionalPCR(g, v);
  if (!value) return std::nullopt;
  return *value;
}

std::string csvField(const std::string& s) {
  // A field without comma, quote or line break goes out unchanged, blanks included.
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (const char c : s) {
    // A quote inside a quoted field is doubled: A"B,C becomes "A""B,C".
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

// What one row is made of: the stored record, its dose and its sampling order.
struct Study {
  // Both references are borrowed: the record and the dose must outlive the Study.
  const PatientRecord& record;
  const StudyDose& dose;
  SamplingOrder order;
  bool refused;  // no results: its result cells stay empty
};

struct Column {
  const char* header;
  std::function<std::string(const Study&)> cell;
};

using R = PatientRecord;
using A = AdequacyIndices;

// The member pointer is captured by value, and the header is kept as a bare pointer, so it must
// outlive the table; string literals do.
Column text(const char* header, std::string R::*field) {
  return {header, [field](const Study& s) { return storedText(s.record.*field); }};
}
template <typename T>
Column scaled(const char* header, T R::*field, double factor) {
  return {header, [field, factor](const Study& s) {
            return number(static_cast<double>(s.record.*field) * factor);
          }};
}
// A result of the model: empty for a study the model refused.
template <typename T>
Column result(const char* header, T R::*field, double factor) {
  return {header, [field, factor](const Study& s) {
            return s.refused ? std::string()
                             : number(static_cast<double>(s.record.*field) * factor);
          }};
}
// Takes a power of ten instead of a factor: multiplying would round, and the cell would no longer
// lead back to the stored single.
Column stored(const char* header, float R::*field, int shift) {
  return {header, [field, shift](const Study& s) { return storedNumber(s.record.*field, shift); }};
}
// A result the model stores as a single: empty for a study it refused.
Column storedResult(const char* header, float R::*field, int shift) {
  return {header, [field, shift](const Study& s) {
            return s.refused ? std::string() : storedNumber(s.record.*field, shift);
          }};
}
// Does not look at the refused mark; the cell is empty exactly when the index itself has no value.
Column index(const char* header, std::optional<double> A::*value) {
  return {header,
          [value](const Study& s) { return optionalNumber(s.dose.measured.indices.*value); }};
}
Column predicted(const char* header, std::optional<double> A::*value) {
  return {header,
          [value](const Study& s) { return optionalNumber(s.dose.predicted.indices.*value); }};
}
// The member pointer picks which of the dose times to read; without targets for it the cell stays
// empty.
Column doseTime(const char* header, DoseTime DoseTimes::*time) {
  return {header, [time](const Study& s) {
            const std::optional<Targets>& t = (s.dose.times.*time).targets;
            return t ? number(t->t_trgt) : std::string();
          }};
}

std::string orderName(SamplingOrder order) { return samplingFormat(order).name; }

std::string statusOf(const PatientRecord& r) {
  const TargetFlag flag = targetFlag(r);
  return flag == TargetFlag::None ? "CALCULATED" : std::string(targetFlagMessage(flag));
}

// Stored BUN and targets are mg/ml, volumes ml: shown in mg/dl and litres.
// New columns go after the last: analyses read the columns by name.
const std::vector<Column>& columns() {
  // Built once, on the first call, and shared by every row. The entries capture nothing that
  // belongs to a particular study.
  static const std::vector<Column> kColumns = {
      text("Name", &R::name),
      text("Unitno", &R::unitno),
      text("Date", &R::date),
      {"Date [ISO]", [](const Study& s) { return isoDate(storedText(s.record.date)); }},
      text("Dialyzer", &R::dialyzer),
      scaled("QB [ml/min]", &R::qb, 1),
      scaled("QD [ml/min]", &R::qd, 1),
      scaled("T-intrvl [min]", &R::t_intrvl, 1),
      scaled("T-dial [min]", &R::t_dial, 1),
      scaled("Td-mean [min]", &R::td_mean, 1),
      scaled("#/wk", &R::n_wk, 1),
      stored("KR [ml/min]", &R::kr, 0),
      scaled("KD [ml/min]", &R::kd, 1),
      stored("Wt-1 [kg]", &R::wt1, 0),
      stored("Wt-2 [kg]", &R::wt2, 0),
      stored("Wt-3 [kg]", &R::wt3, 0),
      stored("BUN-1 [mg/dl]", &R::bun1, 2),
      stored("BUN-2 [mg/dl]", &R::bun2, 2),
      stored("BUN-3 [mg/dl]", &R::bun3, 2),
      stored("V-est [l]", &R::v_est, -3),
      storedResult("TAC-trgt [mg/dl]", &R::tac_trgt, 2),
      result("KD-est [ml/min]", &R::kd_est, 1),
      result("T-trgt [min]", &R::t_trgt, 1),
      storedResult("Pre-mean [mg/dl]", &R::pre_mean, 2),
      storedResult("Pre-trgt [mg/dl]", &R::pre_trgt, 2),
      storedResult("TAC [mg/dl]", &R::tac, 2),
      storedResult("VD [l]", &R::vd, -3),
      storedResult("G [mg/min]", &R::g, 0),
      storedResult("G-est [mg/min]", &R::g_est, 0),
      {"PCR [g/kg/day]",
       [](const Study& s) { return optionalNumber(pcr(s.record.g, s.record.vd)); }},
      {"PCR-est [g/kg/day]",
       [](const Study& s) {
         return s.refused ? std::string() : optionalNumber(pcr(s.record.g_est, s.record.v_est));
       }},
      index("Kt/V", &A::model_ktv),
      index("spKt/V", &A::sp_ktv),
      index("eKt/V", &A::e_ktv),
      index("stdKt/V", &A::std_ktv),
      index("URR [%]", &A::urr),
      {"stdKt/V with KR",
       [](const Study& s) { return optionalNumber(s.dose.measured.std_ktv_with_kr); }},
      predicted("Predicted Kt/V", &A::model_ktv),
      predicted("Predicted spKt/V", &A::sp_ktv),
      predicted("Predicted eKt/V", &A::e_ktv),
      predicted("Predicted stdKt/V", &A::std_ktv),
      {"Predicted stdKt/V with KR",
       [](const Study& s) { return optionalNumber(s.dose.predicted.std_ktv_with_kr); }},
      predicted("Predicted URR [%]", &A::urr),
      {"Dose index",
       [](const Study& s) {
         // Both returns must be std::string, since the lambda's return type is deduced from them.
         if (s.refused) return std::string();
         return std::string(s.dose.times.index == DoseIndex::SpKtV ? "spKt/V" : "stdKt/V with KR");
       }},
      {"Minimum dose",
       [](const Study& s) {
         return s.refused ? std::string() : number(s.dose.times.for_minimum.dose);
       }},
      doseTime("T for minimum dose [min]", &DoseTimes::for_minimum),
      {"Target dose",
       [](const Study& s) {
         return s.refused ? std::string() : number(s.dose.times.for_target.dose);
       }},
      doseTime("T for target dose [min]", &DoseTimes::for_target),
      {"Status", [](const Study& s) { return statusOf(s.record); }},
      {"Sampling order", [](const Study& s) { return orderName(s.order); }},
  };
  return kColumns;
}

}  // namespace

std::string csvText(const std::string& stored) { return storedText(stored); }
std::string csvNumber(double v) { return number(v); }
std::string csvCell(const std::string& s) { return csvField(s); }

std::string isoDate(const std::string& typed) {
  auto digit = [&](size_t i) { return typed[i] >= '0' && typed[i] <= '9'; };
  // The length is tested first, because everything after it indexes fixed positions of the text.
  if (typed.size() != 8 || typed[2] != '/' || typed[5] != '/') return "";
  for (const size_t i : {0, 1, 3, 4, 6, 7})
    if (!digit(i)) return "";
  auto two = [&](size_t i) { return (typed[i] - '0') * 10 + (typed[i + 1] - '0'); };
  const int month = two(0), day = two(3), yy = two(6);
  // The two-digit year splits at 30: 29 becomes 2029 and 30 becomes 1930.
  const int year = yy < 30 ? 2000 + yy : 1900 + yy;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Must come before the table lookup, which month 0 or 13 would take out of bounds.
  if (month < 1 || month > 12) return "";
  // 1930 to 2029: every fourth year is a leap year (2000 included).
  const int days = kDays[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0);
  // "02/29/24" passes with 29 days in February, while "02/29/23" has only 28 and gives an empty
  // text.
  if (day < 1 || day > days) return "";
  char buf[40];  // room for any int, so no truncation is possible
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

std::string csvOfStudies(const std::vector<PatientRecord>& records, SamplingOrder order) {
  std::string csv;
  // Takes either a header getter or a cell getter, so separators, quoting and line ends are the
  // same for header and data rows.
  auto row = [&](auto cellOf) {
    for (size_t i = 0; i < columns().size(); ++i) {
      if (i > 0) csv += ',';
      csv += csvField(cellOf(columns()[i]));
    }
    csv += "\r\n";
  };
  // Written even when there are no records: the result is then the header row alone.
  row([](const Column& c) { return std::string(c.header); });
  for (const PatientRecord& r : records) {
    // Named rather than passed as a temporary, because the Study below only refers to it while its
    // row is written.
    const StudyDose dose = studyDose(r, order);
    const Study study{r, dose, order, hasNoResults(r)};
    row([&](const Column& c) { return c.cell(study); });
  }
  return csv;
}

}  // namespace kv
