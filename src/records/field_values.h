#pragma once
// A record's fields read by their entry in the field table, so that sort
// keys and export columns name fields as the file does.
#include <string>

#include "records/record_fields.h"

namespace kv {

// The value of a whole-number or packed-single field as a single.
inline float numberField(const PatientRecord& r, const RecordField& f) {
  return f.kind == FieldKind::kWhole ? static_cast<float>(r.*f.whole) : r.*f.single;
}
inline float numberField(const PatientRecord& r, std::string_view name) {
  return numberField(r, recordField(name));
}

// A text field at its full width on file: padded with blanks or cut.
inline std::string textField(const PatientRecord& r, std::string_view name) {
  const RecordField& f = recordField(name);
  std::string text = r.*f.text;
  text.resize(f.width, ' ');
  return text;
}

}  // namespace kv
