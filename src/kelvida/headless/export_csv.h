#pragma once
// kelvida --export-csv: the studies of a patient file as a CSV file for
// spreadsheets and statistics tools (the rows as kelvida/reports/studies_csv.h
// makes them).
#include <iosfwd>
#include <string>

namespace kv {

class FileSystem;
struct CommandLine;
struct DriveMap;

struct ExportCsvOptions {
  std::string file;    // the patient file, named as for --recalculate
  std::string output;  // empty: the patient file's name with .CSV, beside it
};

extern const char* const kExportCsvUsage;

// Writes the CSV through a temporary file and a rename; the patient file is
// only read. Exit status 0, or 2 after a one-line error on `err`.
int exportPatientFileCsv(FileSystem& fs, const ExportCsvOptions& options, std::ostream& out,
                         std::ostream& err);

// kelvida --export-csv FILE [--output OUT] on a command line read and found
// right by parseCommandLine.
int runExportCsvCommand(const CommandLine& line, const DriveMap& drives, std::ostream& out,
                        std::ostream& err);

}  // namespace kv
