#pragma once
// The history of a patient's studies, one page per patient: a heading, the
// charts of the indices against the study date (where the destination
// draws) and a table with one row per study; or the same rows as CSV.
// No screen and no files: the callers read the studies.
#include <string>
#include <string_view>
#include <vector>

#include "kelvida/reports/summary_reports.h"
#include "print/print_job.h"
#include "records/patient_record.h"
#include "records/sampling_format.h"

namespace kv {

struct HistoryStudy {
  PatientRecord record;
  SamplingOrder order = SamplingOrder::kPrePostPre;  // of the file it came from
  std::string iso;  // its date as YYYY-MM-DD; empty when the date does not read
};

struct PatientHistory {
  std::string name;                // as stored, 17 characters
  std::string unitno;              // 8
  std::vector<std::string> files;  // where its studies came from, as shown
  std::vector<HistoryStudy> studies;
  std::vector<std::string> notes;  // trouble met in its files, a line each
};

// Adds a study. One with the same unit number and date as a study there
// already is the same study: the copy added last stands (the open file's,
// read after the individual file, or the later file on a command line).
void addStudy(PatientHistory& history, const PatientRecord& record, SamplingOrder order);
// Orders the studies by date (the two-digit year read as the CSV reads it);
// those whose date does not read go last, in the order they came.
void orderByDate(PatientHistory& history);

// The studies of a patient file's bytes, whole records only.
struct FileStudies {
  std::vector<PatientRecord> records;
  std::vector<std::string> problems;  // "SMITH.BAB: ..." for each trouble met
  bool lost = false;                  // a record or part of one could not be read
};
// A record whose texts hold control bytes (zeros where a write never came)
// is damaged and left out; a cut record at the end is left out; a date that
// does not read is named and its study kept.
FileStudies readStudies(std::string_view image, const std::string& shown);

// The pages of `patients` in order, `date` (MM-DD-YYYY) as the date printed.
// In compressed print, 132 characters wide; with `charts` the first page of
// each patient carries the charts above its table.
Printout historyPrintout(const std::vector<PatientHistory>& patients, std::string_view date,
                         bool charts);

// The table rows as CSV (RFC 4180, the export's conventions): a header row,
// then one row per study with the patient's name and unit number.
std::string historyCsv(const std::vector<PatientHistory>& patients);

}  // namespace kv
