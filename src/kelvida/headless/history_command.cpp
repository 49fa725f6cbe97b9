/*
 * Gathers the studies of several patient files under their unit numbers and writes them as one PDF
 * or CSV. Each file adds its studies, its name and its problems to the patients it holds;
 * afterwards each patient's studies are put in date order, the patient is named, and the list is
 * sorted. The result is built in memory and goes out in one atomic write. A file that cannot be
 * read does not stop the others but is remembered for the exit status.
 */
#include "kelvida/headless/history_command.h"

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>

#include "base/failure.h"
#include "kelvida/headless/patient_file_argument.h"
#include "kelvida/reports/patient_history.h"
#include "platform/system_date.h"
#include "print/pdf_document.h"

namespace kv {

const char* const kHistoryUsage =
    "       kelvida --history FILE... [--output OUT] [--csv] [--paper a4|letter] [--drive "
    "X=PATH]...\n"
    "         writes the history of every patient (unit number) found in the\n"
    "         patient files named (individual files, a month's files), a page\n"
    "         per patient with charts, ordered by name, as one PDF; with --csv\n"
    "         the table rows instead. OUT defaults to HISTORY.PDF (HISTORY.CSV)\n"
    "         beside the first FILE. The patient files are only read.\n"
    "         Exit status: 0 written, 1 written but a file could not be read\n"
    "         (each on a line), 2 nothing written.\n";

int writeHistory(FileSystem& fs, const HistoryOptions& options, std::ostream& out,
                 std::ostream& err) {
  const std::optional<CommandConfig> config = readCommandConfig(fs, err);
  if (!config) return 2;

  // Patients by unit number, in the order first met.
  std::map<std::string, PatientHistory> by_unit;
  // Set by a file that cannot be read or by lost parts of one; it turns the final status from 0
  // into 1 without stopping the work.
  bool trouble = false;
  std::optional<NamedFile> first_file;
  for (const std::string& given : options.files) {
    std::string image;
    std::optional<PatientFileArgument> argument =
        patientFileArgument(fs, given, config->data_directory, "show", err,
                            [&](const NamedFile& file) { image = file.files->readAll(file.name); });
    if (!argument) {
      trouble = true;
      continue;
    }
    NamedFile& file = argument->file;
    const std::string shown = printable(file.name);
    const FileStudies read = readStudies(image, shown);
    for (const std::string& problem : read.problems) reportProblem(err, printable(problem));
    trouble = trouble || read.lost;
    for (const PatientRecord& r : read.records) {
      // The entry is made on the first study of a unit number, so no patient enters the map
      // without a study being added to it.
      PatientHistory& h = by_unit[r.unitno];
      h.unitno = r.unitno;
      // A patient with several studies in one file lists that file once. The loop over problems
      // below finds its patients by this same shown name.
      if (std::find(h.files.begin(), h.files.end(), shown) == h.files.end())
        h.files.push_back(shown);
      addStudy(h, r, argument->format.order);
    }
    // Has to follow the loop over the records, because a patient's list of files names this file
    // only after that loop.
    for (const std::string& problem : read.problems) {
      // The page of each patient of the file names what was left out.
      for (auto& entry : by_unit)
        if (std::find(entry.second.files.begin(), entry.second.files.end(), shown) !=
            entry.second.files.end())
          entry.second.notes.push_back(printable(problem));
    }
    // Moved at the end of the turn, when nothing needs the name any more. It is the first file
    // that could be read, which need not be the first one given.
    if (!first_file) first_file = std::move(file);
  }

  std::vector<PatientHistory> patients;
  // The map hands the patients over by ascending unit number.
  for (auto& entry : by_unit) {
    PatientHistory& h = entry.second;
    // Sorting comes first because the last study is then taken as the newest one for the patient's
    // name.
    orderByDate(h);
    h.name = h.studies.back().record.name;  // as the newest study names the patient
    patients.push_back(std::move(h));
  }
  // Leaving here when there are no patients also guarantees that at least one file was read, which
  // the default output name below relies on.
  if (patients.empty()) return commandFailure(err, "no study could be read; nothing written");
  std::stable_sort(patients.begin(), patients.end(),
                   [](const PatientHistory& a, const PatientHistory& b) {
                     const std::string_view an = withoutTrailingBlanks(a.name),
                                            bn = withoutTrailingBlanks(b.name);
                     // Patients whose names differ just in trailing blanks count as having the
                     // same name and are ordered by unit number.
                     return an != bn ? an < bn : a.unitno < b.unitno;
                   });

  NamedFile target;
  const bool default_name = options.output.empty();
  if (default_name) {
    target.files = first_file->files;
    target.name = folderOf(first_file->name) + (options.csv ? "HISTORY.CSV" : "HISTORY.PDF");
  } else {
    target = nameOnCommandLine(fs, options.output, config->data_directory);
  }
  const std::string shown = printable(target.name);
  // The history never replaces a patient file, one it read or another.
  if (namesPatientFile(target.name))
    return commandFailure(
        err, patientFileNameRefused(options.output, "the history is written to a file of its own"));
  try {
    // A name the program picks is never taken through a link (nor a FIFO,
    // a device or a folder): what stands there is someone else's doing.
    if (default_name) {
      try {
        target.files->checkOwnName(target.name);
      } catch (const Failure& f) {
        // Other failures go on to the outer handler, which words them as trouble with the output
        // file.
        if (f.number != kNotPlainFile) throw;
        return commandFailure(
            err, shown +
                     " is no plain file (a link, FIFO, device or folder); not replaced "
                     "(name the output with --output)");
      }
    }
    // The whole content is made before the write begins, so a failure while building it leaves an
    // existing output file as it was.
    std::string bytes;
    if (options.csv)
      bytes = historyCsv(patients);
    else
      bytes =
          pdfDocument(printedPages(historyPrintout(patients, options.date, true)), options.paper);
    target.files->writeAtomic(target.name, bytes);
  } catch (const Failure& f) {
    return commandFailure(err, outputFileFailure(f, target.name, options.output, "WARD.PDF"));
  }
  std::size_t studies = 0;
  for (const PatientHistory& h : patients) studies += h.studies.size();
  out << patients.size() << (patients.size() == 1 ? " patient, " : " patients, ") << studies
      << (studies == 1 ? " study" : " studies") << " written to " << shown << "\n";
  return trouble ? 1 : 0;
}

int runHistoryCommand(const CommandLine& line, const DriveMap& drives, PaperSize paper,
                      std::ostream& out, std::ostream& err) {
  HistoryOptions options;
  options.paper = paper;
  options.date = localDate();
  options.files = line.names;
  options.output = line.value("--output");
  options.csv = line.has("--csv");
  if (options.files.empty()) return commandLineFailure(err, "--history needs a patient file");
  FileSystem fs(drives);
  return writeHistory(fs, options, out, err);
}

}  // namespace kv
