#pragma once
// The open patient file and the tables the program keeps of it: the patient
// count, the names and the selection. Only its operations change them.
#include <array>
#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "records/patient_record.h"

namespace kv {

// The names of a patient file, read before the program switches to it.
struct NameList {
  std::array<std::string, kPatientLimit + 1> names;  // place 0 unused
  int count = 0;
  bool over_limit = false;  // the file holds more than kPatientLimit records
};

// Reads the 17-character names of records 1, 2, ... until the end of the
// file or the patient limit.
NameList readNames(const RecordFile& file);

class PatientFile {
 public:
  // Makes `file`, called `name`, the open file with `names` as its tables
  // (the old file closed); nothing is selected.
  void open(RecordFile file, std::string name, const NameList& names);
  // New tables for the file already open; nothing is selected.
  void replaceNames(const NameList& names);

  // Writes `bytes` as record `record` (1 to one past the count) and enters
  // `name` for it; the next number after the count adds a patient. Nothing
  // changes when the write fails. A number outside that range, or beyond
  // the patient limit, is refused with Failure(kSubscript).
  void write(int record, const RecordFile::Record& bytes, const std::string& name);
  // Writes `bytes` at the next number, its name taken from the record.
  void append(const RecordFile::Record& bytes) { write(count_ + 1, bytes, nameIn(bytes)); }

  // Selects `records` in this order; each must be a patient of the file and
  // more than the patient limit is refused with Failure(kSubscript), leaving
  // the selection as it was. `text` is the selection line kept with it.
  void select(const std::vector<int>& records, std::string text);
  // Every patient, in record order (the selection line stays as it was).
  void selectAll();
  // Nothing selected (the selection line stays as it was).
  void clearSelection() { selection_count_ = 0; }
  void clearSelectionText() { selection_text_.clear(); }

  // Cuts the open file to no records, and its tables with it.
  void emptyFile();

  // Closes the handle while the file's name is replaced on disk; the tables
  // and the name stay. `retake` holds the file in its place again.
  void releaseFile() { file_.close(); }
  void retakeFile(RecordFile file) { file_ = std::move(file); }

  // No file open: handle closed, count, selection and name emptied.
  void close();

  bool isOpen() const { return file_.isOpen(); }
  const RecordFile& file() const { return file_; }
  const std::string& name() const { return name_; }
  int count() const { return count_; }
  bool full() const { return count_ >= kPatientLimit; }
  // The name of record 1..kPatientLimit as last entered.
  const std::string& nameOf(int record) const { return names_.at(record); }
  int selectionCount() const { return selection_count_; }
  // The record number in place 1..selectionCount() of the selection.
  int selected(int place) const { return selection_order_.at(place); }
  const std::string& selectionText() const { return selection_text_; }
  // The record numbers of places 1..selectionCount(), in selection order.
  std::vector<int> selectedRecords() const {
    return {selection_order_.begin() + 1, selection_order_.begin() + 1 + selection_count_};
  }

  // The name field of a record's bytes.
  static std::string nameIn(const RecordFile::Record& bytes);

 private:
  RecordFile file_;
  std::string name_;
  int count_ = 0;
  std::array<std::string, kPatientLimit + 1> names_;  // place 0 is never filled
  int selection_count_ = 0;
  std::array<int, kPatientLimit + 1> selection_order_{};
  std::string selection_text_;
};

}  // namespace kv
