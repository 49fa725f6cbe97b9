#pragma once
// The short and the complete summary of the selected patients, as lines
// and pages: what the printer gets, in order, with its controls by name.
// No screen and no files: the caller reads the records and sends the items.
#include <string>
#include <string_view>
#include <vector>

#include "print/print_job.h"
#include "records/patient_record.h"
#include "records/sampling_format.h"

namespace kv {

// What a report prints: text (line ends included) and controls, in order.
using Printout = std::vector<PrintItem>;

// The short summary's two layouts: the screen listing and the printed copy
// differ only in the blanks before the date, the QB column and its heading.
enum class ShortSummaryCopy { Screen, Printed };

// The rows above the patients, from the title to the two empty rows.
std::vector<std::string> shortSummaryHeading(ShortSummaryCopy copy, std::string_view date);
// One patient: name, unit, dialyzer, QB, study date and the ideal time in
// hours and minutes (a negative time, not needed at all, as 0 hrs 0 min,
// marked '*'); "NOT CALCULATED" for a study the model refused.
std::string shortSummaryRow(ShortSummaryCopy copy, const PatientRecord& r);

// A study with results whose targets are flagged (or whose midweek target
// lies below the time-averaged one): its row is marked '*' in both summaries
// and its targets enter no mean.
bool targetsMarked(const PatientRecord& r);
inline constexpr std::string_view kFlaggedFootnote =
    "* ideal time flagged or to re-examine: see the patient's own report";
// The footnote when any of the patients is marked, else "".
std::string summaryFootnote(const std::vector<PatientRecord>& patients);

// The printed copy: MarginCol5 before the title, a form feed before the
// 50th patient (no heading after it) and one at the end.
Printout shortSummaryPrintout(const std::vector<PatientRecord>& patients, std::string_view date);

// The complete summary in compressed print: the centred title and the
// headings of the sampling order, the patients double-spaced with a new
// page and heading before every 25th, the rule, the mean row and, from
// three patients, the SD row, the form feed right behind the last row.
Printout completeSummaryPrintout(const std::vector<PatientRecord>& patients, SamplingOrder order,
                                 std::string_view title, std::string_view date);

// Blanks in front of the title: 66 less half its length, a half rounded
// up; none for a title too long to be centred on 132 characters.
int titleIndent(std::string_view title);

}  // namespace kv
