/*
 * Turns the selection into unpacked studies, one read per selected record, so reports work from
 * memory.
 */
#include "kelvida/screens/selected_patients.h"

#include "kelvida/state/error_handler.h"
#include "records/patient_file.h"

namespace kv {

std::vector<PatientRecord> readSelectedPatients(const PatientFile& patients,
                                                const MainErrorHandler& errors) {
  std::vector<PatientRecord> studies;
  for (const int record : patients.selectedRecords()) {
    // Zeroed anew each pass, so nothing carries over between records.
    RecordFile::Record bytes{};
    guarded(errors, [&] { patients.file().read(record, bytes); });
    studies.push_back(unpackRecord(bytes.data()));
  }
  return studies;
}

}  // namespace kv
