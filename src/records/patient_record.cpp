/*
 * Converts a patient study to its file bytes and back. Both directions walk the same field table
 * and switch on the field's kind, so offsets and widths are set in one place and a field added
 * there is both written and read. The helpers check no bounds themselves and rely on the table's
 * offsets.
 */
#include "records/patient_record.h"

#include <algorithm>
#include <cstring>

#include "records/packed_single.h"
#include "records/record_fields.h"

namespace kv {
namespace {

class Writer {
 public:
  explicit Writer(RecordBytes& out) : out_(out) {}
  void text(std::size_t at, std::size_t width, const std::string& s) {
    // Blanks go in first and the text over them: "AB" in a width of 8 leaves six blanks.
    std::fill_n(out_.begin() + at, width, uint8_t{' '});
    std::memcpy(out_.data() + at, s.data(), std::min(width, s.size()));
  }
  void integer(std::size_t at, int16_t v) {
    // Unsigned, so the shift brings in no sign bits: -2 becomes 0xFFFE, stored as FE FF.
    const auto u = static_cast<uint16_t>(v);
    out_[at] = static_cast<uint8_t>(u & 0xFFu);
    out_[at + 1] = static_cast<uint8_t>(u >> 8);
  }
  void single(std::size_t at, float v) {
    const PackedSingle p = packSingle(v);
    std::copy(p.begin(), p.end(), out_.begin() + at);
  }

 private:
  RecordBytes& out_;
};

std::string text(const uint8_t* b, std::size_t at, std::size_t width) {
  return std::string(reinterpret_cast<const char*>(b + at), width);
}

int16_t integer(const uint8_t* b, std::size_t at) {
  return static_cast<int16_t>(static_cast<uint16_t>(b[at] | b[at + 1] << 8));
}

}  // namespace

RecordBytes packRecord(const PatientRecord& r) {
  // No field covers the record's tail, so this initializer is what zeroes it.
  RecordBytes out{};
  Writer w(out);
  for (const RecordField& f : kRecordFields) {
    switch (f.kind) {
      case FieldKind::kText: w.text(f.offset, f.width, r.*f.text); break;
      case FieldKind::kWhole: w.integer(f.offset, r.*f.whole); break;
      case FieldKind::kSingle: w.single(f.offset, r.*f.single); break;
    }
  }
  return out;
}

PatientRecord unpackRecord(const uint8_t* b) {
  PatientRecord r;
  for (const RecordField& f : kRecordFields) {
    switch (f.kind) {
      case FieldKind::kText: r.*f.text = text(b, f.offset, f.width); break;
      case FieldKind::kWhole: r.*f.whole = integer(b, f.offset); break;
      case FieldKind::kSingle: r.*f.single = unpackSingle(b + f.offset); break;
    }
  }
  return r;
}

}  // namespace kv
