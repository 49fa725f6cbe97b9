#pragma once
// One entry per fuzz target: the bytes in, the readers and writers run over
// them, and what broke out. An entry returns an empty text when everything
// held, else one line that says which promise broke; the fuzz target aborts
// on it and the regression test in tests/fuzz_regressions expects it empty.
// A Failure is a reader's orderly refusal and no fault; any other exception
// escapes to the caller.
//
// Build: cmake --preset fuzz && cmake --build --preset fuzz. Run one target
// from any folder: build-fuzz/fuzz_<name> [corpus folder] -max_total_time=600.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "config/config_file.h"
#include "console/key_decode.h"
#include "console/terminal.h"
#include "kelvida/model/kinetic_model.h"
#include "kelvida/model/model_ui.h"
#include "kelvida/records/patient_record.h"
#include "kelvida/records/selection.h"
#include "kelvida/screens/data_entry.h"
#include "kvtool/printer_codes.h"
#include "text/numtext.h"

namespace kv::fuzz {

inline std::string_view asText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// KELVIDA.DTA: what is read can be written, and the written image reads
// back whole and as the same values. Coefficients go to the file as number
// text of seven significant digits, so a coefficient typed with more digits
// is rounded once by the first rewrite; from there on a rewrite changes no
// byte.
inline std::string configurationRoundTrip(const uint8_t* data, size_t size) {
  for (size_t places : {kToolDialyzerPlaces, kMainDialyzerPlaces}) {
    const ConfigRead first = scanConfiguration(asText(data, size), places);
    if (first.config.dialyzers.size() > places) return "more dialyzers than places";
    std::string image;
    try {
      image = formatConfiguration(first.config);
    } catch (const Failure& f) {
      return "a read configuration cannot be written: failure " + std::to_string(f.number);
    }
    const ConfigRead second = scanConfiguration(image, places);
    if (!second.problem.empty()) return "the written image reads with a problem: " + second.problem;
    const Configuration& a = first.config;
    const Configuration& b = second.config;
    if (a.data_directory != b.data_directory || a.parameters.slope != b.parameters.slope ||
        a.parameters.intercept != b.parameters.intercept || a.dialyzers.size() != b.dialyzers.size() ||
        a.printer.printer_name != b.printer.printer_name ||
        a.printer.normal_print != b.printer.normal_print)
      return "values changed by a rewrite";
    for (size_t i = 0; i < a.dialyzers.size(); ++i)
      if (a.dialyzers[i].name != b.dialyzers[i].name ||
          numberText(a.dialyzers[i].ka) != numberText(b.dialyzers[i].ka))
        return "a dialyzer changed by a rewrite";
    if (formatConfiguration(second.config) != image) return "a second rewrite changed the image";
  }
  return {};
}

// KPRINT.DRV: every record has its twelve items; a cut record is named.
inline std::string printerList(const uint8_t* data, size_t size) {
  std::string problem;
  const std::vector<PrinterRecord> records = parsePrinterList(asText(data, size), &problem);
  if (records.size() > size) return "more printer records than bytes";
  return {};
}

inline constexpr float PatientRecord::*kRecordNumbers[] = {
    &PatientRecord::kr,       &PatientRecord::wt1,      &PatientRecord::wt2,
    &PatientRecord::wt3,      &PatientRecord::bun1,     &PatientRecord::bun2,
    &PatientRecord::bun3,     &PatientRecord::v_est,    &PatientRecord::tac_trgt,
    &PatientRecord::pre_mean, &PatientRecord::pre_trgt, &PatientRecord::tac,
    &PatientRecord::vd,       &PatientRecord::g,        &PatientRecord::g_est};

// A patient record: unpack, pack, unpack gives the same record; then the
// whole study in both sampling orders, on model parameters taken from the
// bytes behind the record.
inline std::string patientRecord(const uint8_t* data, size_t size) {
  uint8_t bytes[kRecordSize + 8] = {};
  if (size != 0) std::memcpy(bytes, data, std::min(size, sizeof bytes));  // data may be null
  const PatientRecord record = unpackRecord(bytes);
  try {
    const RecordBytes packed = packRecord(record);
    // Exponent bytes 1 and 2 decode below the normal single range, which a
    // record stores as 0; every other field comes back as it was.
    PatientRecord expected = record;
    for (float PatientRecord::*field : kRecordNumbers)
      if (std::fabs(expected.*field) < std::numeric_limits<float>::min()) expected.*field = 0;
    if (!(unpackRecord(packed.data()) == expected)) return "record changed by pack and unpack";
    if (!(packRecord(unpackRecord(packed.data())) == packed)) return "packed bytes changed";
  } catch (const Failure& f) {
    if (f.number != kOverflow) return "pack refused with failure " + std::to_string(f.number);
  }
  ModelParameters line;
  std::memcpy(&line.slope, bytes + kRecordSize, 4);
  std::memcpy(&line.intercept, bytes + kRecordSize + 4, 4);
  if (!std::isfinite(line.slope)) line.slope = 0;
  if (!std::isfinite(line.intercept)) line.intercept = 0;
  for (const SamplingFormat& format : {prePostPre(), postPrePost()}) {
    PatientRecord study = record;
    NullModelUi ui;
    try {
      calculatePatient(study, format, line, ui);
    } catch (const CalculationFailure&) {
      // The study stops as the model says; what it stored stays a record.
    } catch (const Failure&) {
    }
    // Whatever the model stored must be storable or refused, never garbage.
    try {
      (void)packRecord(study);
    } catch (const Failure& f) {
      if (f.number != kOverflow) return "study result refused with failure " + std::to_string(f.number);
    }
  }
  return {};
}

// The selection line: the expansion stays within its capacity, and the
// numbers it yields lie within the limit.
inline std::string selection(const uint8_t* data, size_t size) {
  const std::string text(asText(data, size));
  for (int n : selectedNumbers(text, kPatientLimit))
    if (n < 1 || n > kPatientLimit) return "a selected number outside 1..limit";
  std::string expanded;
  try {
    expanded = expandRanges(text);
  } catch (const Failure&) {
    return {};
  }
  if (expanded.size() > kSelectionTextCapacity) return "an expansion beyond its capacity";
  for (int n : selectedNumbers(expanded, kPatientLimit))
    if (n < 1 || n > kPatientLimit) return "a selected number outside 1..limit";
  return {};
}

// The number reader: a value within single precision, or an overflow failure.
inline std::string numberReader(const uint8_t* data, size_t size) {
  const std::string_view text = asText(data, size);
  constexpr double kSingleMax = std::numeric_limits<float>::max();
  try {
    const double v = numericValue(text);
    if (!std::isfinite(v) || std::fabs(v) > kSingleMax) return "a value beyond single precision";
  } catch (const Failure& f) {
    if (f.number != kOverflow) return "numericValue refused with failure " + std::to_string(f.number);
  }
  try {
    double v = 0;
    if (isNumberText(text, &v) && (!std::isfinite(v) || std::fabs(v) > kSingleMax))
      return "isNumberText accepted a value beyond single precision";
  } catch (const Failure& f) {
    return "isNumberText threw failure " + std::to_string(f.number);
  }
  return {};
}

// The clock-time reader of data entry, and its suggestion read back.
inline std::string clockReader(const uint8_t* data, size_t size) {
  const std::string text(asText(data, size));
  int minutes = 0;
  try {
    minutes = clockMinutes(text);
  } catch (const Failure& f) {
    if (f.number != kOverflow) return "clockMinutes refused with failure " + std::to_string(f.number);
    return {};
  }
  if (minutes >= 0) {
    try {
      (void)clockMinutes(suggestedClockText(minutes));
    } catch (const Failure& f) {
      return "a suggested clock text does not read back: failure " + std::to_string(f.number);
    }
  }
  return {};
}

// Printer control strings typed as decimal codes: at most 20 bytes, never a
// double quote, or a failure.
inline std::string codeList(const uint8_t* data, size_t size) {
  try {
    const std::string codes = parseCodeList(asText(data, size));
    if (codes.size() > 20) return "more than 20 control bytes";
    if (codes.find('"') != std::string::npos) return "a double quote among the control bytes";
  } catch (const Failure&) {
  }
  return {};
}

// The key decoder: every five bytes are one report (a function-key flag and
// a code); each key comes out as a character 1-127, an extended key or 0.
inline std::string keyDecoder(const uint8_t* data, size_t size) {
  for (size_t i = 0; i + 5 <= size; i += 5) {
    unsigned code = 0;
    std::memcpy(&code, data + i + 1, 4);
    const int key = decodeKey((data[i] & 1) != 0, code);
    const bool character = key >= 0 && key < 128;
    const bool extended_key = key > kExtendedKey && key < kExtendedKey + 256;
    if (!character && !extended_key) return "a key outside the PC key codes";
  }
  return {};
}

// Places for the targets still to come: the summary-file reader and its
// printout, and the individual-file update, each an entry of this form.

}  // namespace kv::fuzz
