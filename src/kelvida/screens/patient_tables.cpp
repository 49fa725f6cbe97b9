#include "kelvida/screens/patient_tables.h"

#include <algorithm>

#include "text/numtext.h"
#include "kelvida/records/record_fields.h"
#include "kelvida/ui/kelvida.h"

namespace kv {

NameList readNames(const RecordFile& file) {
  NameList out;
  RecordFile::Record rec{};
  for (int n = 1; file.read(n, rec); ++n) {
    if (n > kPatientLimit) {
      out.over_limit = true;
      break;
    }
    out.names[n].assign(reinterpret_cast<const char*>(rec.data()), kNameWidth);
    out.count = n;
  }
  return out;
}

void takeNames(Kelvida& k, const NameList& names) {
  k.name_table = names.names;
  k.patient_count = names.count;
  k.selection_count = 0;
  if (names.over_limit) patientLimitNotice(k);
}

void readPatientNames(Kelvida& k) { takeNames(k, readNames(k.open_file)); }

void patientLimitNotice(Kelvida& k, bool keep_count) {
  if (!keep_count) k.patient_count = kPatientLimit;
  k.con.newline();
  k.con.print("EXCEEDED MAXIMUM NUMBER OF PATIENTS (" + plainNumber(kPatientLimit) +
              "), PRESS 'RETURN'");
  k.kb.readKey();
}

void selectAll(Kelvida& k) {
  k.selection_count = k.patient_count;
  for (int i = 1; i <= k.patient_count; ++i) k.selection_order[i] = i;
}

RecordFile::Record wholeRecordCopy(const RecordFile::Record& from) {
  RecordFile::Record out{};
  std::copy_n(from.begin(), kRecordDataSize, out.begin());
  return out;
}

}  // namespace kv
