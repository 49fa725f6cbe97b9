/*
 * Names a patient's history file and converts between summary quantities and the fixed record
 * layout. Studies are summed through SummarySums::add; meanRecord and sdRecord then derive the
 * statistics and write them as packed singles, and summaryRecords with readSummaryRecord goes the
 * other way. Writer and reader share the same offsets, so a change of layout reaches both.
 */
#include "records/summary_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/failure.h"
#include "platform/dosfs.h"
#include "records/packed_single.h"

namespace kv {

namespace {

// The text fields adjoin: 17 + 8 + 8 + 8 = 41, where the values begin. Fifteen singles of 4 bytes
// end at byte 100.
constexpr std::size_t kNameAt = 0, kUnitAt = 17, kFirstDateAt = 25, kLastDateAt = 33,
                      kValuesAt = 41;
constexpr std::size_t kBlankSdBytes = 117;

void putText(RecordBytes& r, std::size_t at, std::size_t width, std::string_view text) {
  // Longer text is cut and shorter text padded with blanks, so the field is filled exactly and its
  // neighbours stay untouched.
  for (std::size_t i = 0; i < width; ++i) r[at + i] = i < text.size() ? uint8_t(text[i]) : ' ';
}

void putValues(RecordBytes& r, const SummaryValues& v) {
  for (int i = 0; i < kSummaryQuantities; ++i) {
    const PackedSingle p = packSingle(v[std::size_t(i)]);
    std::memcpy(r.data() + kValuesAt + 4 * std::size_t(i), p.data(), 4);
  }
}

std::string getText(const RecordBytes& r, std::size_t at, std::size_t width) {
  return std::string(reinterpret_cast<const char*>(r.data()) + at, width);
}

}  // namespace

std::string individualFileName(std::string_view name, const SamplingFormat& format) {
  // Without a comma, find gives npos and substr takes the whole name.
  std::string_view part = name.substr(0, name.find(','));
  const std::size_t start = part.find_first_not_of(' ');
  part = start == std::string_view::npos ? std::string_view() : part.substr(start);
  return dosBaseName(part, "NONAME") + format.extension;
}

void SummarySums::add(const SummaryValues& q, bool with_targets) {
  for (std::size_t i = 0; i < q.size(); ++i) {
    if (!with_targets && i >= std::size_t(kFirstTargetQuantity)) continue;
    sum[i] += q[i];
    sum_sq[i] += q[i] * q[i];
    ++counts[i];
  }
  ++count;
}

SummaryValues SummarySums::means() const {
  SummaryValues m{};
  for (std::size_t i = 0; i < m.size(); ++i)
    m[i] = counts[i] > 0 ? sum[i] / float(counts[i]) : 0.0f;
  return m;
}

SummaryValues SummarySums::deviations() const {
  SummaryValues d{};
  for (std::size_t i = 0; i < d.size(); ++i) {
    const float c = float(counts[i]);
    // Skipped before the division, as one value would make c - 1 zero; the deviation stays 0.
    if (counts[i] < 2) continue;
    // Values 2, 4 and 6 give sum 12 and squares 56: (56 - 144 / 3) / 2 = 4, so the deviation is 2.
    // Rounding can leave nearly equal values slightly below zero, hence the test before the root.
    const float under = (sum_sq[i] - sum[i] * sum[i] / c) / (c - 1.0f);
    // Squares past single precision give no deviation, never a 0.
    if (!std::isfinite(under))
      throw Failure(kOverflow, 0, "standard deviation beyond single precision");
    d[i] = under > 0.0f ? std::sqrt(under) : 0.0f;
  }
  return d;
}

RecordBytes meanRecord(const SummaryHeader& header, const SummarySums& sums) {
  RecordBytes r{};
  putText(r, kNameAt, 17, header.name);
  putText(r, kUnitAt, 8, header.unitno);
  putText(r, kFirstDateAt, 8, header.first_date);
  putText(r, kLastDateAt, 8, header.last_date);
  putValues(r, sums.means());
  return r;
}

RecordBytes sdRecord(const SummarySums& sums) {
  RecordBytes r{};
  // Studies are counted here, not values per quantity. The blanks also cover the value bytes,
  // which readSummaryRecord unpacks like any others.
  if (sums.count < 3) {
    putText(r, 0, kBlankSdBytes, "");
    return r;
  }
  const std::string count = "( " + std::to_string(sums.count);
  putText(r, kNameAt, 17, "        SD");
  // Right-aligned in 8 characters: "( 5" gets five blanks before it, "( 12" four. The min keeps
  // the subtraction from wrapping when the count text is longer than the field.
  putText(r, kUnitAt, 8, std::string(8 - std::min<std::size_t>(8, count.size()), ' ') + count);
  putText(r, kFirstDateAt, 8, " files )");
  putText(r, kLastDateAt, 8, "");
  putValues(r, sums.deviations());
  return r;
}

SummaryLine readSummaryRecord(const RecordBytes& bytes) {
  SummaryLine line;
  line.name = getText(bytes, kNameAt, 17);
  line.unitno = getText(bytes, kUnitAt, 8);
  line.first_date = getText(bytes, kFirstDateAt, 8);
  line.last_date = getText(bytes, kLastDateAt, 8);
  for (std::size_t i = 0; i < line.values.size(); ++i)
    line.values[i] = unpackSingle(bytes.data() + kValuesAt + 4 * i);
  return line;
}

std::vector<RecordBytes> summaryRecords(std::string_view bytes) {
  // Whole-number division drops a short tail, so each memcpy below has a full record to read.
  std::vector<RecordBytes> records(bytes.size() / kRecordSize);
  for (std::size_t i = 0; i < records.size(); ++i)
    std::memcpy(records[i].data(), bytes.data() + i * kRecordSize, kRecordSize);
  return records;
}

}  // namespace kv
