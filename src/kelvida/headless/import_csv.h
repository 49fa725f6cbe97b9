#pragma once
// Studies from a CSV file (a laboratory's list, a spreadsheet, the CSV
// export) appended to a patient file: columns by their header names, each
// row checked as data entry checks a typed value and calculated as data
// entry calculates it, the file written once, whole.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "records/patient_record.h"
#include "records/sampling_format.h"

namespace kv {

class FileSystem;
struct CommandLine;
struct DriveMap;

struct ImportCsvOptions {
  std::string input;  // the CSV: a host path holding "/", else named as the patient file is
  std::string into;   // the patient file, named as for --recalculate; created when missing
  std::optional<SamplingOrder> format;  // the order of a new file (else its Sampling order column)
  bool dry_run = false;
  bool all_or_nothing = false;  // one refused row and nothing is written
};

extern const char* const kImportCsvUsage;

// One data row of the CSV.
struct ImportRow {
  int line = 0;         // where the row starts in the CSV
  PatientRecord study;  // the input fields, results 0; valid when fault is empty
  std::string fault;    // the column and why the row is refused
};

struct ImportTable {
  std::string problem;                 // nothing can be imported (the header, the quoting)
  std::vector<std::string> ignored;    // columns read past: results and unknown names
  std::optional<SamplingOrder> order;  // the file's, or the first row's Sampling order
  std::vector<ImportRow> rows;
};

// The rows of `csv` as studies for a file of `order` (nothing: a new file
// that takes the order of its first row's Sampling order cell). A dialyzer
// without a KD is looked up in `dialyzers`. Touches no file.
ImportTable readStudies(std::string_view csv, std::optional<SamplingOrder> order,
                        const DialyzerTable& dialyzers);

// Exit status 0 when every row was imported and calculated, 1 when some were
// refused or not calculated (or, with all_or_nothing, nothing was written
// for a refused row), 2 after a one-line error on `err` when nothing could
// be done. The patient file is then as it was.
int importCsvIntoPatientFile(FileSystem& fs, const ImportCsvOptions& options, std::ostream& out,
                             std::ostream& err);

// kelvida --import-csv IN --into NAME [--dry-run] [--all-or-nothing]
// [--format pre-post-pre|post-pre-post] on a command line read and found
// right by parseCommandLine. No --into or an order it does not know: one
// line on `err` and 2.
int runImportCsvCommand(const CommandLine& line, const DriveMap& drives, std::ostream& out,
                        std::ostream& err);

}  // namespace kv
