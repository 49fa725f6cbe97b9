#pragma once
// The individual patient file a study is kept in, and the two 128-byte
// records a summary file holds per patient: the means and the standard
// deviations of fifteen quantities over the patient's last studies.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "records/patient_record.h"
#include "records/sampling_format.h"

namespace kv {

constexpr int kSummaryQuantities = 15;
using SummaryValues = std::array<float, kSummaryQuantities>;

// The patient's history file: the name up to its first comma, leading
// blanks skipped, as a base name DOS accepts (cut to 8, refused characters
// as "_", "NONAME" when nothing is left), with the format's extension.
std::string individualFileName(std::string_view name, const SamplingFormat& format);

// The three target quantities (TAC-trgt, Pre-trgt, T-trgt), the last ones.
constexpr int kFirstTargetQuantity = 12;

// Sums and sums of squares of one patient's quantities, single precision.
// `count` is the number of studies summed (the SD record's c); a study whose
// targets are flagged enters every quantity but the three targets, so each
// quantity keeps the count of the values in its sum.
struct SummarySums {
  SummaryValues sum{};
  SummaryValues sum_sq{};
  std::array<int, kSummaryQuantities> counts{};
  int count = 0;

  void add(const SummaryValues& q, bool with_targets = true);
  // Each quantity over its own count (0 when no value entered it).
  SummaryValues means() const;
  // sqrt((sum of squares - sum^2 / c) / (c - 1)), a negative value under
  // the root taken as 0, c the quantity's own count (0 below 2 values).
  // Failure 6 (overflow) when the squares pass single precision.
  SummaryValues deviations() const;
};

// What the mean record carries besides the means. The texts are the raw
// fields of the records (17, 8, 8 and 8 characters).
struct SummaryHeader {
  std::string name, unitno, first_date, last_date;
};

// The mean record: name, unit number, first and last date, the 15 means;
// bytes 101-127 are zero.
RecordBytes meanRecord(const SummaryHeader& header, const SummarySums& sums);

// The SD record: below three studies blanks in bytes 0-116; otherwise
// "        SD" and 7 blanks, the count as "     ( 5" and " files )",
// 8 blanks and the 15 deviations. The bytes after the values are zero.
RecordBytes sdRecord(const SummarySums& sums);

// A summary record read back: its four text fields (17, 8, 8, 8 characters)
// and its 15 values.
struct SummaryLine {
  std::string name, unitno, first_date, last_date;
  SummaryValues values{};
};
SummaryLine readSummaryRecord(const RecordBytes& bytes);

// The whole records of a summary file's bytes, in file order; a short tail
// is no record.
std::vector<RecordBytes> summaryRecords(std::string_view bytes);

}  // namespace kv
