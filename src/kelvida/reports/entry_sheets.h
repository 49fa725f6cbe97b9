#pragma once
// The entry sheets: ruled forms on which the staff write down the next study
// of each selected patient. Sheet #1 lists the patients (identification,
// dialyzer, prescription); sheet #2 has cells for the dialysis dates and
// times, the three samples and the three weights. Row k of sheet #2 belongs
// to row k of sheet #1. A page holds 25 rows; rows after the patients are
// printed empty up to the fill limit, so the last page is always full.
#include <string>
#include <vector>

#include "records/patient_record.h"
#include "records/sampling_format.h"

namespace kv {

constexpr int kEntryRowsPerPage = 25;

// The smallest multiple of 25 greater than `patients`: 10 give 25, 25 give
// 50 (page 1 full of patients, page 2 of empty rows), 30 give 50.
int entrySheetFillLimit(int patients);

// One printed page: its lines, each followed by a line end when printed;
// a form feed follows the page.
using SheetPage = std::vector<std::string>;

// Sheet #1 of `patients` in selection order, headed with `date` (MM-DD-YYYY).
std::vector<SheetPage> entrySheet1(const std::vector<PatientRecord>& patients,
                                   const std::string& date);

// Sheet #2 for `patients` rows; the time cells follow the file's sampling
// order, the split cell under the dialysis whose start and end are both needed.
std::vector<SheetPage> entrySheet2(int patients, SamplingOrder order, const std::string& date);

}  // namespace kv
