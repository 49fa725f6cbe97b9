#pragma once
// The page of one patient in the individual patient reports: identification,
// prescription, measured values, the kinetic results with those recomputed
// at the estimated volume, the targets, the comments and the references.
#include <span>
#include <string_view>

#include "config/config.h"
#include "print/page_writer.h"
#include "records/patient_record.h"
#include "records/sampling_format.h"

namespace kv {

// The four reference lines, citation by citation (authors first). One
// table, so a citation is corrected in one place.
std::span<const std::string_view> individualReportCitations();

// Prints the page of `record` (its samples labelled in the order of
// `format`) and ends it with a form feed. The name is printed elongated
// between the printer's ElongatedPrint and ElongatedOff unless the printer
// has no ElongatedPrint. A value whose divisor is 0 (a study stored with
// zero results) prints as 0 and gives no volume warning. A study the
// journal says was changed after it was entered says so in the last
// comment row.
void printIndividualPage(PageWriter& page, const PatientRecord& record,
                         const SamplingFormat& format, const PrinterRecord& printer,
                         bool changed_after_entry = false);

inline constexpr std::string_view kChangedAfterEntry = "changed after entry: see the journal";

}  // namespace kv
