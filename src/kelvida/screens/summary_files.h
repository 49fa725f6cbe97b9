#pragma once
// Reports-menu choices 4 and 5: the individual patient files and a new
// mean and SD summary file, and the printout of an earlier summary file.
#include "kelvida/screens/reports_menu.h"
#include "records/patient_record.h"
#include "records/summary_file.h"

namespace kv {

struct Kelvida;

// The fifteen quantities of one study, in record order. A study without a
// volume (its model failed) gives 0 for its protein catabolic rate, and one
// without a post-dialysis weight 0 for its volume percentage.
SummaryValues studyQuantities(const PatientRecord& study);

// Choice 4: appends each selected study to its patient's individual file,
// summarises the patient's last studies into a new summary file, replaces
// the estimated volumes on request and prints the summary on request.
AfterReport prepareSummary(Kelvida& k);

// Choice 5: prints a summary file made earlier (works with nothing selected).
AfterReport printOldSummary(Kelvida& k);

}  // namespace kv
