#pragma once
// The screen side of the open file's tables: the patient-limit notice, and
// record copies between files.
#include "platform/dosfs.h"
#include "records/patient_file.h"

namespace kv {

struct ConsoleKeys;

// Makes `names` the tables of the open file (selection cleared) and shows
// the limit notice when the file held more records than fit.
void takeNames(ConsoleKeys& io, PatientFile& patients, const NameList& names);

// "EXCEEDED MAXIMUM NUMBER OF PATIENTS ( 150 ), PRESS 'RETURN'" and a key.
void patientLimitNotice(ConsoleKeys& io);

// A record of `from` as it is written to another file: its first 119 bytes
// unchanged, the rest zero.
RecordFile::Record wholeRecordCopy(const RecordFile::Record& from);

}  // namespace kv
