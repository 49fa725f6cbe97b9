#pragma once
// One patient study and its 128-byte file record.
#include <array>
#include <cstdint>
#include <string>

#include "records/sampling_format.h"

namespace kv {

constexpr int kPatientLimit = 150;
constexpr std::size_t kRecordSize = 128;
constexpr std::size_t kRecordDataSize = 119;  // bytes 119-127 carry nothing

// Units as stored: BUN, TAC, Pre-mean, TAC-trgt, Pre-trgt in mg/ml; volumes in
// ml; times in minutes; flows and clearances in ml/min; weights in kg;
// generation rates in mg/min. Offsets and widths on file: record_fields.h.
struct PatientRecord {
  std::string name;      // 17 characters on file
  std::string unitno;    // 8
  std::string date;      // 8, typed as MM/DD/YY
  std::string dialyzer;  // 8
  int16_t qb = 0;
  int16_t qd = 0;
  int16_t t_intrvl = 0;  // end of the 1st dialysis to start of the 2nd
  int16_t t_dial = 0;    // duration of the modelled dialysis
  int16_t td_mean = 0;   // average duration of a dialysis
  int16_t n_wk = 0;      // dialyses per week
  float kr = 0;
  int16_t kd = 0;
  float wt1 = 0, wt2 = 0, wt3 = 0;
  float bun1 = 0, bun2 = 0, bun3 = 0;
  float v_est = 0;
  float tac_trgt = 0;
  int16_t kd_est = 0;
  int16_t t_trgt = 0;
  float pre_mean = 0;
  float pre_trgt = 0;
  float tac = 0;
  float vd = 0;
  float g = 0;
  float g_est = 0;

  bool operator==(const PatientRecord&) const = default;
};

using RecordBytes = std::array<uint8_t, kRecordSize>;

// Text padded with blanks or cut to width, integers 16-bit little-endian,
// numbers as packed single; bytes 119-127 are zero. A number the packed
// single cannot hold is refused with Failure(kOverflow).
RecordBytes packRecord(const PatientRecord& record);

// Reads the first 119 bytes (`bytes` must hold at least that many). Text
// fields come back whole, with their trailing blanks.
PatientRecord unpackRecord(const uint8_t* bytes);

}  // namespace kv
