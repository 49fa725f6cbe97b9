/*
 * Converts a patient record to and from its fixed byte layout on file. Both directions share one
 * table of offsets, so a field's place is set once, but its type and width must agree between
 * packRecord and unpackRecord. Writer encodes into the output buffer, and the free functions text
 * and integer, with unpackSingle, read the same encodings back.
 */
#include "kelvida/patients/patient_record.h"

#include <algorithm>
#include <cstring>

#include "kelvida/patients/packed_single.h"

namespace kv {
namespace {

// Field offsets in the record.
constexpr std::size_t kName = 0, kUnitno = 17, kDate = 25, kDialyzer = 33;
// The fields lie without gaps: an integer takes 2 bytes and a single 4, so KR at 53 ends where KD
// begins at 57. Moving one offset would misread the files already written.
constexpr std::size_t kQb = 41, kQd = 43, kTIntrvl = 45, kTDial = 47, kTdMean = 49, kNWk = 51;
constexpr std::size_t kKr = 53, kKd = 57, kWt1 = 59, kWt2 = 63, kWt3 = 67;
constexpr std::size_t kBun1 = 71, kBun2 = 75, kBun3 = 79, kVEst = 83, kTacTrgt = 87;
constexpr std::size_t kKdEst = 91, kTTrgt = 93, kPreMean = 95, kPreTrgt = 99;
constexpr std::size_t kTac = 103, kVd = 107, kG = 111, kGEst = 115;

class Writer {
 public:
  explicit Writer(RecordBytes& out) : out_(out) {}
  void text(std::size_t at, std::size_t width, const std::string& s) {
    // The blanks go in first, so a shorter text ends up padded; a longer one is cut at the width
    // and cannot run into the next field.
    std::fill_n(out_.begin() + at, width, uint8_t{' '});
    std::memcpy(out_.data() + at, s.data(), std::min(width, s.size()));
  }
  void integer(std::size_t at, int16_t v) {
    // Shifting the unsigned form keeps the bit pattern of a negative value: -2 is FFFE and is
    // stored as FE FF, low byte first.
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
  // Reverses Writer::integer: FE FF joins to 65534, which the last cast turns back into -2.
  return static_cast<int16_t>(static_cast<uint16_t>(b[at] | b[at + 1] << 8));
}

}  // namespace

RecordBytes packRecord(const PatientRecord& r) {
  RecordBytes out{};
  Writer w(out);
  w.text(kName, 17, r.name);
  w.text(kUnitno, 8, r.unitno);
  w.text(kDate, 8, r.date);
  w.text(kDialyzer, 8, r.dialyzer);
  w.integer(kQb, r.qb);
  w.integer(kQd, r.qd);
  w.integer(kTIntrvl, r.t_intrvl);
  w.integer(kTDial, r.t_dial);
  w.integer(kTdMean, r.td_mean);
  w.integer(kNWk, r.n_wk);
  w.single(kKr, r.kr);
  w.integer(kKd, r.kd);
  w.single(kWt1, r.wt1);
  w.single(kWt2, r.wt2);
  w.single(kWt3, r.wt3);
  w.single(kBun1, r.bun1);
  w.single(kBun2, r.bun2);
  w.single(kBun3, r.bun3);
  w.single(kVEst, r.v_est);
  w.single(kTacTrgt, r.tac_trgt);
  w.integer(kKdEst, r.kd_est);
  w.integer(kTTrgt, r.t_trgt);
  w.single(kPreMean, r.pre_mean);
  w.single(kPreTrgt, r.pre_trgt);
  w.single(kTac, r.tac);
  w.single(kVd, r.vd);
  w.single(kG, r.g);
  w.single(kGEst, r.g_est);
  return out;
}

// Reads bytes 0 to 118 without a length check, so the caller must pass a whole record. The texts
// keep their padding blanks.
PatientRecord unpackRecord(const uint8_t* b) {
  PatientRecord r;
  r.name = text(b, kName, 17);
  r.unitno = text(b, kUnitno, 8);
  r.date = text(b, kDate, 8);
  r.dialyzer = text(b, kDialyzer, 8);
  r.qb = integer(b, kQb);
  r.qd = integer(b, kQd);
  r.t_intrvl = integer(b, kTIntrvl);
  r.t_dial = integer(b, kTDial);
  r.td_mean = integer(b, kTdMean);
  r.n_wk = integer(b, kNWk);
  r.kr = unpackSingle(b + kKr);
  r.kd = integer(b, kKd);
  r.wt1 = unpackSingle(b + kWt1);
  r.wt2 = unpackSingle(b + kWt2);
  r.wt3 = unpackSingle(b + kWt3);
  r.bun1 = unpackSingle(b + kBun1);
  r.bun2 = unpackSingle(b + kBun2);
  r.bun3 = unpackSingle(b + kBun3);
  r.v_est = unpackSingle(b + kVEst);
  r.tac_trgt = unpackSingle(b + kTacTrgt);
  r.kd_est = integer(b, kKdEst);
  r.t_trgt = integer(b, kTTrgt);
  r.pre_mean = unpackSingle(b + kPreMean);
  r.pre_trgt = unpackSingle(b + kPreTrgt);
  r.tac = unpackSingle(b + kTac);
  r.vd = unpackSingle(b + kVd);
  r.g = unpackSingle(b + kG);
  r.g_est = unpackSingle(b + kGEst);
  return r;
}

}  // namespace kv
