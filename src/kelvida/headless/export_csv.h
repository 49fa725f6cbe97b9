#pragma once
// The studies of a patient file as a CSV file for spreadsheets and
// statistics tools: RFC 4180, UTF-8, one row per study, units in the header.
#include <iosfwd>
#include <string>
#include <vector>

namespace kv {

class FileSystem;
struct CommandLine;
struct DriveMap;
struct PatientRecord;
enum class SamplingOrder;

struct ExportCsvOptions {
  std::string file;    // the patient file, named as for --recalculate
  std::string output;  // empty: the patient file's name with .CSV, beside it
};

extern const char* const kExportCsvUsage;

// The header row and the rows of `records`, each line ended by CR LF.
std::string csvOfStudies(const std::vector<PatientRecord>& records, SamplingOrder order);

// The export's cells, for other CSV files that follow its conventions: a
// stored text in UTF-8 without its padding blanks; a number with the digits
// of a single; a cell quoted where RFC 4180 asks for it.
std::string csvText(const std::string& stored);
std::string csvNumber(double v);
std::string csvCell(const std::string& s);

// "MM/DD/YY" as YYYY-MM-DD (00-29 are 20xx, 30-99 19xx); empty when the
// text is no such date.
std::string isoDate(const std::string& typed);

// Writes the CSV through a temporary file and a rename; the patient file is
// only read. Exit status 0, or 2 after a one-line error on `err`.
int exportPatientFileCsv(FileSystem& fs, const ExportCsvOptions& options, std::ostream& out,
                         std::ostream& err);

// kelvida --export-csv FILE [--output OUT] on a command line read and found
// right by parseCommandLine.
int runExportCsvCommand(const CommandLine& line, const DriveMap& drives, std::ostream& out,
                        std::ostream& err);

}  // namespace kv
