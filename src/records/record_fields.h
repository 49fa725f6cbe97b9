#pragma once
// The fields of a patient file record, in file order: one table that packs
// and unpacks the record and names the fields for sort keys, export columns
// and screens. The canonical names are also the export's column names.
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "records/patient_record.h"

namespace kv {

enum class FieldKind {
  kText,    // blank-padded characters, cut to the width
  kWhole,   // signed 16-bit, low byte first
  kSingle,  // packed single
};

struct RecordField {
  std::string_view name;  // canonical name
  std::size_t offset;     // from the start of the record
  FieldKind kind;
  std::size_t width;  // bytes on file
  // The member that holds the value; only the one of `kind` is set.
  std::string PatientRecord::*text = nullptr;
  int16_t PatientRecord::*whole = nullptr;
  float PatientRecord::*single = nullptr;
};

namespace record_field_detail {
constexpr RecordField text(std::string_view name, std::size_t offset, std::size_t width,
                           std::string PatientRecord::*m) {
  return {name, offset, FieldKind::kText, width, m, nullptr, nullptr};
}
constexpr RecordField whole(std::string_view name, std::size_t offset, int16_t PatientRecord::*m) {
  return {name, offset, FieldKind::kWhole, 2, nullptr, m, nullptr};
}
constexpr RecordField single(std::string_view name, std::size_t offset, float PatientRecord::*m) {
  return {name, offset, FieldKind::kSingle, 4, nullptr, nullptr, m};
}
}  // namespace record_field_detail

inline constexpr std::array<RecordField, 28> kRecordFields = [] {
  using namespace record_field_detail;
  using R = PatientRecord;
  return std::array<RecordField, 28>{{
      text("Name", 0, 17, &R::name),
      text("Unitno", 17, 8, &R::unitno),
      text("Date", 25, 8, &R::date),
      text("Dialyzer", 33, 8, &R::dialyzer),
      whole("QB", 41, &R::qb),
      whole("QD", 43, &R::qd),
      whole("T-intrvl", 45, &R::t_intrvl),
      whole("T-dial", 47, &R::t_dial),
      whole("Td-mean", 49, &R::td_mean),
      whole("#/wk", 51, &R::n_wk),
      single("KR", 53, &R::kr),
      whole("KD", 57, &R::kd),
      single("Wt-1", 59, &R::wt1),
      single("Wt-2", 63, &R::wt2),
      single("Wt-3", 67, &R::wt3),
      single("BUN-1", 71, &R::bun1),
      single("BUN-2", 75, &R::bun2),
      single("BUN-3", 79, &R::bun3),
      single("V-est", 83, &R::v_est),
      single("TAC-trgt", 87, &R::tac_trgt),
      whole("KD-est", 91, &R::kd_est),
      whole("T-trgt", 93, &R::t_trgt),
      single("Pre-mean", 95, &R::pre_mean),
      single("Pre-trgt", 99, &R::pre_trgt),
      single("TAC", 103, &R::tac),
      single("VD", 107, &R::vd),
      single("G", 111, &R::g),
      single("G-est", 115, &R::g_est),
  }};
}();

// The field of a canonical name (exact, case matters); nullptr when none.
constexpr const RecordField* findRecordField(std::string_view name) {
  for (const RecordField& f : kRecordFields)
    if (f.name == name) return &f;
  return nullptr;
}

// As findRecordField for a name that must exist: an unknown name does not
// compile in a constant expression and throws std::invalid_argument at run time.
constexpr const RecordField& recordField(std::string_view name) {
  const RecordField* f = findRecordField(name);
  if (f == nullptr)
    throw std::invalid_argument("no patient record field named " + std::string(name));
  return *f;
}

// The field a member of PatientRecord is stored in.
template <class T>
constexpr const RecordField& recordField(T PatientRecord::*m) {
  for (const RecordField& f : kRecordFields) {
    if constexpr (std::is_same_v<T, std::string>) {
      if (m != nullptr && f.text == m) return f;
    } else if constexpr (std::is_same_v<T, int16_t>) {
      if (m != nullptr && f.whole == m) return f;
    } else {
      static_assert(std::is_same_v<T, float>, "patient record fields are text, int16_t or float");
      if (m != nullptr && f.single == m) return f;
    }
  }
  throw std::invalid_argument("member is no patient record field");
}

constexpr std::size_t kNameWidth = recordField(&PatientRecord::name).width;

// The fields lie end to end from byte 0 and fill exactly the record's data.
static_assert([] {
  std::size_t at = 0;
  for (const RecordField& f : kRecordFields) {
    if (f.offset != at) return false;
    at += f.width;
  }
  return at == kRecordDataSize;
}());
// Names are unique, so a lookup by name finds the one field.
static_assert([] {
  for (std::size_t i = 0; i < kRecordFields.size(); ++i)
    for (std::size_t j = i + 1; j < kRecordFields.size(); ++j)
      if (kRecordFields[i].name == kRecordFields[j].name) return false;
  return true;
}());

}  // namespace kv
