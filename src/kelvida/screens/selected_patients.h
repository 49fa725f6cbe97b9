#pragma once
// The selected studies as the printed reports read them.
#include <vector>

#include "records/patient_record.h"

namespace kv {

class PatientFile;
struct MainErrorHandler;

// The selected studies in selection order, each record read from the open
// file under the error handler.
std::vector<PatientRecord> readSelectedPatients(const PatientFile& patients,
                                                const MainErrorHandler& errors);

}  // namespace kv
