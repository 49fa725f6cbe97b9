#pragma once
// Headless recalculation of a whole patient file, for use after the model
// parameters changed and for scripts.
#include <iosfwd>
#include <string>
#include <vector>

#include "model/model_ui.h"
#include "records/patient_record.h"

namespace kv {

struct CommandLine;

class FileSystem;
struct DriveMap;

// Target adjustments are accepted without a key and remembered for the line.
struct HeadlessUi : ModelUi {
  void progressStart() override {}
  void progressDot() override {}
  void adjustmentNotice(float old_mgdl, float new_mgdl) override;
  void showDialyzerClearance(int16_t) override {}
  std::string note;
};

// "  3 DOE, JOHN        ": the record number and the name, the start of
// each study's line.
std::string studyHead(int n, const PatientRecord& r);
// A calculated study's line: its head, the results, the flag, `note` and
// the adequacy indices.
std::string resultLine(int n, const PatientRecord& r, const std::string& note, SamplingOrder order);

struct RecalculateOptions {
  // NAME, NAME.BAB or NAME.ABA in the data directory of KELVIDA.DTA, a DOS
  // name with drive or root (C:\DATA\X.BAB), or a host path holding a "/".
  // A name without extension is .BAB when that file exists, else .ABA.
  std::string file;
  bool derive_targets = false;  // clear every stored TAC-trgt first, as data entry does
  bool dry_run = false;         // calculate and print, write nothing
};

// The usage lines of the command, exit status included.
extern const char* const kRecalculateUsage;

// Recalculates records 1 to 150 of the file with the model, as the
// view/change screen's F10 does, and writes the results back atomically.
// A study whose calculation fails keeps its record byte for byte, as do the
// records after the 150th and a partial record at the end. One line per
// study goes to `out`. Exit status: 0 when every study was calculated (a
// flagged one counts), 1 when some failed (the rest written), 2 after a
// one-line error on `err` when the file could not be read or written (it is
// then untouched).
int recalculatePatientFile(FileSystem& fs, const RecalculateOptions& options, std::ostream& out,
                           std::ostream& err);

// kelvida --recalculate FILE [--derive-targets] [--dry-run] on a command
// line read and found right by parseCommandLine.
int runRecalculateCommand(const CommandLine& line, const DriveMap& drives, std::ostream& out,
                          std::ostream& err);

}  // namespace kv
