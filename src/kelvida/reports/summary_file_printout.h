#pragma once
// The printout of a summary file: compressed print, a heading on every page
// of 17 patients, a mean line and an SD line (or an empty line) per
// patient, and the centre values over all patients.
#include <string>
#include <vector>

#include "print/page_writer.h"
#include "records/patient_record.h"

namespace kv {

// The summary records in file order: mean record, SD record, mean record...
// `date` is the system date as MM-DD-YYYY. Ends with FormFeed and
// NormalPrint; the caller ends the job.
void printSummaryFile(PageWriter& out, const std::vector<RecordBytes>& records,
                      const std::string& date);

}  // namespace kv
