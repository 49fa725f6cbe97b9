#pragma once
// Operations on the in-memory patient tables of the open file.
#include <array>
#include <string>

#include "kelvida/records/patient_record.h"
#include "platform/dosfs.h"

namespace kv {

struct Kelvida;

// The names of a patient file, read before the program switches to it.
struct NameList {
  std::array<std::string, kPatientLimit + 1> names;  // place 0 unused
  int count = 0;
  bool over_limit = false;  // the file holds more than kPatientLimit records
};

// Reads the 17-character names of records 1, 2, ... until the end of the
// file or the patient limit.
NameList readNames(const RecordFile& file);

// Makes `names` the tables of the open file (selection cleared) and shows
// the limit notice when the file held more records than fit.
void takeNames(Kelvida& k, const NameList& names);

// Fills the name table and the patient count from the open file.
void readPatientNames(Kelvida& k);

// "EXCEEDED MAXIMUM NUMBER OF PATIENTS ( 150 ), PRESS 'RETURN'" and a key;
// sets the patient count to the limit unless `keep_count` (saving).
void patientLimitNotice(Kelvida& k, bool keep_count = false);

// Every patient selected, in record order.
void selectAll(Kelvida& k);

// A record of `from` as it is written to another file: its first 119 bytes
// unchanged, the rest zero.
RecordFile::Record wholeRecordCopy(const RecordFile::Record& from);

}  // namespace kv
