#pragma once
// The rows of the comma-separated export of patient studies: a row of
// column names, a row of units, an empty-text row, then one row per study
// in the units of the reports. Every row ends in CR LF.
#include <string>
#include <string_view>

#include "records/patient_record.h"
#include "records/sampling_format.h"

namespace kv {

// Rows 1 to 3: the 29 column names, their units, and "" alone.
std::string exportHeaderRows();

// One study's row of 29 values. Texts in quotes at their full field width,
// numbers in plain output (" 3 "), PCR columns in "#.##" without blanks or
// a plain 0 when the volume is 1 ml or less. In a post-pre-post file the
// BUN and weight columns hold the samples in the slot order 3, 2, 1.
std::string exportRow(const PatientRecord& record, SamplingOrder order);

// The export's name beside a patient file: its extension (the last four
// characters) replaced by ".ASC"; "EXAMPLE.BAB" -> "EXAMPLE.ASC".
std::string exportFileName(std::string_view patient_file_name);

}  // namespace kv
