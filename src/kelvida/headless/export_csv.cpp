/*
 * Decodes the records of a patient file and writes them as one CSV text in a single atomic write.
 * The command line is turned into options, the configuration gives the data directory, and the
 * file's bytes are fetched while its name is being resolved. The output name is then settled and
 * checked against patient files and against an export of the other sampling order. Those checks
 * have to stay ahead of the write, as nothing after it could bring a replaced file back.
 */
#include "kelvida/headless/export_csv.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "base/failure.h"
#include "kelvida/headless/csv_reader.h"
#include "kelvida/headless/patient_file_argument.h"
#include "kelvida/reports/studies_csv.h"
#include "platform/options.h"
#include "records/patient_record.h"

namespace kv {

const char* const kExportCsvUsage =
    "       kelvida --export-csv FILE [--output OUT] [--drive X=PATH]...\n"
    "         writes the studies of the patient file FILE (named as for\n"
    "         --recalculate) as a CSV file for spreadsheets: one row per study,\n"
    "         every field and result with its unit, PCR, PCR-est and the adequacy\n"
    "         indices. OUT (named as FILE is) defaults to FILE with .CSV beside\n"
    "         it. The patient file is only read.\n"
    "         Exit status: 0 written, 2 nothing could be written.\n";

namespace {

// The sampling order an existing export names in its rows, if any other than
// `order`: exports of WARD.BAB and WARD.ABA both default to WARD.CSV, and the
// one must never silently replace the other.
std::optional<std::string> otherOrderIn(const std::string& csv, SamplingOrder order) {
  // A text without rows, or without the column looked for below, names no order, and the caller
  // then goes on to replace it.
  const std::vector<CsvRow> rows = readCsv(csv).rows;
  if (rows.empty()) return std::nullopt;
  const auto& header = rows.front().cells;
  const auto column = std::find(header.begin(), header.end(), "Sampling order");
  if (column == header.end()) return std::nullopt;
  const size_t at = static_cast<size_t>(column - header.begin());
  // Row 0 is the header. A row too short to reach the column and an empty cell say nothing about
  // the order and are passed over; the first different name decides.
  for (size_t r = 1; r < rows.size(); ++r) {
    const auto& cells = rows[r].cells;
    if (at < cells.size() && !cells[at].empty() && cells[at] != samplingFormat(order).name)
      return cells[at];
  }
  return std::nullopt;
}

}  // namespace

int exportPatientFileCsv(FileSystem& fs, const ExportCsvOptions& options, std::ostream& out,
                         std::ostream& err) {
  const std::optional<CommandConfig> config = readCommandConfig(fs, err);
  if (!config) return 2;

  FileSystem::Head image;
  // The callback fills the image during this call, so the image has to be declared before it and
  // is read after the argument is known to be good.
  const std::optional<PatientFileArgument> argument = patientFileArgument(
      fs, options.file, config->data_directory, "export", err, [&](const NamedFile& file) {
        // At most what a patient file holds: a huge file costs no memory.
        image = file.files->readHead(file.name, size_t(kPatientLimit) * kRecordSize);
      });
  if (!argument) return 2;
  const NamedFile& patients = argument->file;
  const SamplingOrder order = argument->format.order;

  // As the program loads it: at most 150 studies, whole records only.
  const uint64_t whole_records = image.size / kRecordSize;
  // A partial record at the end is lost in the division above. With 152 whole records the count is
  // 150, and the closing message reports records 151 to 152 as left out.
  const int count = static_cast<int>(std::min<uint64_t>(whole_records, kPatientLimit));
  std::vector<PatientRecord> records;
  for (int n = 1; n <= count; ++n)
    records.push_back(
        unpackRecord(reinterpret_cast<const uint8_t*>(image.bytes.data()) + (n - 1) * kRecordSize));

  NamedFile csv;
  if (options.output.empty()) {
    csv.files = patients.files;
    // Takes the last four characters for the extension, so the name must end in a dot and three
    // letters: WARD.BAB becomes WARD.CSV.
    csv.name = patients.name.substr(0, patients.name.size() - 4) + ".CSV";
  } else {
    csv = nameOnCommandLine(fs, options.output, config->data_directory);
  }
  // The export never replaces a patient file, the one it reads or another.
  if (namesPatientFile(csv.name))
    return commandFailure(err,
                          patientFileNameRefused(options.output, "the export writes a .CSV file"));
  // The look at the existing file and the write share one handler, so a failure of either is
  // worded as trouble with the output file.
  try {
    if (csv.files->exists(csv.name)) {
      const std::optional<std::string> other = otherOrderIn(csv.files->readAll(csv.name), order);
      if (other)
        return commandFailure(err, printable(csv.name) + " holds an export of " + *other +
                                       " studies and is kept; name another file with --output");
    }
    csv.files->writeAtomic(csv.name, csvOfStudies(records, order));
  } catch (const Failure& f) {
    return commandFailure(err, outputFileFailure(f, csv.name, options.output, "WARD.CSV"));
  }
  out << count << (count == 1 ? " study" : " studies") << " written to " << printable(csv.name)
      << "\n";
  if (whole_records > uint64_t(count))
    out << "records " << count + 1 << " to " << whole_records
        << " left out: a patient file holds at most " << kPatientLimit << " studies\n";
  return 0;
}

int runExportCsvCommand(const CommandLine& line, const DriveMap& drives, std::ostream& out,
                        std::ostream& err) {
  ExportCsvOptions options;
  options.file = line.value("--export-csv");
  options.output = line.value("--output");
  if (options.file.empty()) return commandLineFailure(err, "--export-csv needs a patient file");
  FileSystem fs(drives);
  // The export runs first, since its status is an argument here; the streams are handed over after
  // all its messages have gone into them.
  return withOutputChecked(exportPatientFileCsv(fs, options, out, err), out, err);
}

}  // namespace kv
