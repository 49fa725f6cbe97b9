/*
 * Installs a new set of names in the open file, tells the user when the patient limit was
 * exceeded, and prepares records for writing to another file.
 */
#include "kelvida/screens/patient_tables.h"

#include <algorithm>

#include "kelvida/state/kelvida.h"
#include "text/numtext.h"

namespace kv {

void takeNames(ConsoleKeys& io, PatientFile& patients, const NameList& names) {
  patients.replaceNames(names);
  // The new tables are in place before the notice waits for its key.
  if (names.over_limit) patientLimitNotice(io);
}

void patientLimitNotice(ConsoleKeys& io) {
  io.con.newline();
  io.con.print("EXCEEDED MAXIMUM NUMBER OF PATIENTS (" + plainNumber(kPatientLimit) +
               "), PRESS 'RETURN'");
  io.kb.readKey();
}

RecordFile::Record wholeRecordCopy(const RecordFile::Record& from) {
  // Zeroed first, so nothing past kRecordDataSize carries over from the source.
  RecordFile::Record out{};
  std::copy_n(from.begin(), kRecordDataSize, out.begin());
  return out;
}

}  // namespace kv
