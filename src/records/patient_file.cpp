/*
 * Keeps the open patient file and its tables of names, count and selection in step. Names are read
 * into a separate list first; installing that list drops the selection, whose numbers belonged to
 * the old tables. Writes reach the disk before the tables change. Records and selection places
 * count from 1.
 */
#include "records/patient_file.h"

#include <algorithm>

#include "base/failure.h"
#include "base/places.h"
#include "records/record_fields.h"

namespace kv {

NameList readNames(const RecordFile& file) {
  NameList out;
  RecordFile::Record rec{};
  for (int n = 1; file.read(n, rec); ++n) {
    // Reached only once record 151 has been read, so a file of exactly 150 is not over the limit.
    if (n > kPatientLimit) {
      out.over_limit = true;
      break;
    }
    out.names[n] = PatientFile::nameIn(rec);
    out.count = n;
  }
  return out;
}

std::string PatientFile::nameIn(const RecordFile::Record& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), kNameWidth);
}

void PatientFile::open(RecordFile file, std::string name, const NameList& names) {
  file_ = std::move(file);
  name_ = std::move(name);
  replaceNames(names);
}

void PatientFile::replaceNames(const NameList& names) {
  names_ = names.names;
  count_ = names.count;
  selection_count_ = 0;
}

void PatientFile::write(int record, const RecordFile::Record& bytes, const std::string& name) {
  // With 12 patients, 1 to 13 are accepted and 13 adds one.
  if (record < 1 || record > count_ + 1 || record > kPatientLimit)
    throw Failure(kSubscript, place::kRecordBeyondFile,
                  "no place for patient record " + std::to_string(record));
  file_.write(record, bytes);
  names_[record] = name;
  count_ = std::max(count_, record);
}

void PatientFile::emptyFile() {
  file_.resize(0);
  replaceNames(NameList{});
}

void PatientFile::select(const std::vector<int>& records, std::string text) {
  if (records.size() > static_cast<std::size_t>(kPatientLimit))
    throw Failure(kSubscript, place::kTooManySelected, "more than 150 patients selected");
  // All numbers are checked before the copy, since a throw midway would leave a mixed order. A
  // record listed twice is accepted and takes two places.
  for (int r : records)
    if (r < 1 || r > count_)
      throw Failure(kSubscript, place::kSelectNoRecord,
                    "no patient " + std::to_string(r) + " to select");
  std::copy(records.begin(), records.end(), selection_order_.begin() + 1);
  selection_count_ = static_cast<int>(records.size());
  selection_text_ = std::move(text);
}

void PatientFile::selectAll() {
  for (int i = 1; i <= count_; ++i) selection_order_[i] = i;
  selection_count_ = count_;
}

void PatientFile::close() {
  // The name table and the selection line keep their old contents.
  file_.close();
  count_ = 0;
  selection_count_ = 0;
  name_.clear();
}

}  // namespace kv
