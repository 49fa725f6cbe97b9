#include "kelvida/screens/patient_tables.h"

#include <algorithm>

#include "kelvida/state/kelvida.h"
#include "text/numtext.h"

namespace kv {

void takeNames(Kelvida& k, const NameList& names) {
  k.patients.replaceNames(names);
  if (names.over_limit) patientLimitNotice(k);
}

void patientLimitNotice(Kelvida& k) {
  k.io.con.newline();
  k.io.con.print("EXCEEDED MAXIMUM NUMBER OF PATIENTS (" + plainNumber(kPatientLimit) +
                 "), PRESS 'RETURN'");
  k.io.kb.readKey();
}

RecordFile::Record wholeRecordCopy(const RecordFile::Record& from) {
  RecordFile::Record out{};
  std::copy_n(from.begin(), kRecordDataSize, out.begin());
  return out;
}

}  // namespace kv
