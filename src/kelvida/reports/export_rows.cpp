#include "kelvida/reports/export_rows.h"

#include <array>

#include "model/pcr.h"
#include "records/field_values.h"
#include "text/numtext.h"

namespace kv {

namespace {

// How a column's value is formed from the record.
enum class Form {
  kText,       // quoted text at full width
  kPlain,      // the field as plain number
  kHours,      // minutes as hours with two decimals
  kBun,        // mg/ml as mg/dl; the field names the pre-post-pre slot
  kWeight,     // kg; the field names the pre-post-pre slot
  kHundredth,  // x 100 rounded to a whole number (mg/ml as whole mg/dl)
  kLitres,     // ml as litres with one decimal
  kRate,       // rounded to two decimals
  kPCR,        // NormalisedPCR of the fields `field` (G) and `volume`
};

struct Column {
  std::string_view name;
  std::string_view unit;
  Form form;
  std::string_view field;
  std::string_view volume = {};  // the volume of a PCR column
};

constexpr std::array<Column, 29> kColumns{{
    {"Name", " ", Form::kText, "Name"},
    {"Unitno", " ", Form::kText, "Unitno"},
    {"Date", " ", Form::kText, "Date"},
    {"Dialyzer", " ", Form::kText, "Dialyzer"},
    {"#/wk", " ", Form::kPlain, "#/wk"},
    {"T-dial", "hours", Form::kHours, "T-dial"},
    {"Td-mean", "hours", Form::kHours, "Td-mean"},
    {"T-intrvl", "hours", Form::kHours, "T-intrvl"},
    {"QB", "ml/min", Form::kPlain, "QB"},
    {"QD", "ml/min", Form::kPlain, "QD"},
    {"KD", "ml/min", Form::kPlain, "KD"},
    {"KR", "ml/min", Form::kPlain, "KR"},
    {"BUN-1", "mg/dl", Form::kBun, "BUN-1"},
    {"BUN-2", "mg/dl", Form::kBun, "BUN-2"},
    {"BUN-3", "mg/dl", Form::kBun, "BUN-3"},
    {"Wt-1", "kg", Form::kWeight, "Wt-1"},
    {"Wt-2", "kg", Form::kWeight, "Wt-2"},
    {"Wt-3", "kg", Form::kWeight, "Wt-3"},
    {"TAC", "mg/dl", Form::kHundredth, "TAC"},
    {"Pre-mean", "mg/dl", Form::kHundredth, "Pre-mean"},
    {"VD", "liters", Form::kLitres, "VD"},
    {"G", "mg/min", Form::kRate, "G"},
    {"PCR", "g/kg/day", Form::kPCR, "G", "VD"},
    {"V-est", "liters", Form::kLitres, "V-est"},
    {"PCR-est", "g/kg/day", Form::kPCR, "G-est", "V-est"},
    {"KD-est", "ml/min", Form::kPlain, "KD-est"},
    {"TAC-trgt", "mg/dl", Form::kHundredth, "TAC-trgt"},
    {"Pre-trgt", "mg/dl", Form::kHundredth, "Pre-trgt"},
    {"T-trgt", "hrs", Form::kHours, "T-trgt"},
}};

// The minutes-to-hours factor as a single: 1.6666666269302368.
constexpr float kHoursFactor = 1.666667f;

// In a post-pre-post file slot 1 holds sample 3 and slot 3 sample 1.
std::string slotField(std::string_view field, SamplingOrder order) {
  std::string name(field);
  if (order == SamplingOrder::kPostPrePost) {
    char& n = name.back();
    n = n == '1' ? '3' : n == '3' ? '1' : n;
  }
  return name;
}

std::string pcrItem(const PatientRecord& r, const Column& c) {
  const float volume = numberField(r, c.volume);
  if (!(volume > 1)) return plainNumber(0);  // a failed model: no division
  return picture("#.##", normalisedPCR(numberField(r, c.field), volume));
}

// The item between the commas: quoted text, plain number or picture.
std::string item(const PatientRecord& r, const Column& c, SamplingOrder order) {
  const auto value = [&] { return numberField(r, c.field); };
  switch (c.form) {
    case Form::kText: return quoteText(textField(r, c.field));
    case Form::kPlain: return plainNumber(value());
    case Form::kHours:
      return plainNumber(static_cast<float>(roundWhole(value() * kHoursFactor)) / 100.0f);
    case Form::kBun: return plainNumber(numberField(r, slotField(c.field, order)) * 100.0f);
    case Form::kWeight: return plainNumber(numberField(r, slotField(c.field, order)));
    case Form::kHundredth: return plainNumber(roundWhole(value() * 100.0f));
    case Form::kLitres:
      return plainNumber(static_cast<float>(roundWhole(value() / 100.0f)) / 10.0f);
    case Form::kRate: return plainNumber(static_cast<float>(roundWhole(value() * 100.0f)) / 100.0f);
    case Form::kPCR: return pcrItem(r, c);
  }
  return {};
}

}  // namespace

std::string exportHeaderRows() {
  QuotedLine names, units;
  for (const Column& c : kColumns) {
    names.add(c.name);
    units.add(c.unit);
  }
  return names.line() + units.line() + QuotedLine().add("").line();
}

std::string exportRow(const PatientRecord& record, SamplingOrder order) {
  QuotedLine row;
  for (const Column& c : kColumns) row.addRaw(item(record, c, order));
  return row.line();
}

std::string exportFileName(std::string_view patient_file_name) {
  const std::size_t keep = patient_file_name.size() >= 4 ? patient_file_name.size() - 4 : 0;
  return std::string(patient_file_name.substr(0, keep)) + ".ASC";
}

}  // namespace kv
