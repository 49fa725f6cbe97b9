#include "kelvida/screens/selected_patients.h"

#include "kelvida/state/error_handler.h"
#include "kelvida/state/kelvida.h"

namespace kv {

std::vector<PatientRecord> readSelectedPatients(Kelvida& k) {
  std::vector<PatientRecord> patients;
  for (const int record : k.patients.selectedRecords()) {
    RecordFile::Record bytes{};
    guarded(k, [&] { k.patients.file().read(record, bytes); });
    patients.push_back(unpackRecord(bytes.data()));
  }
  return patients;
}

}  // namespace kv
