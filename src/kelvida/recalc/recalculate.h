#pragma once
// Headless recalculation of a whole patient file, for use after the model
// parameters changed and for scripts.
#include <iosfwd>
#include <string>

namespace kv {

class FileSystem;

struct RecalculateOptions {
  std::string file;             // a patient file name; .BAB or .ABA decides the format
  bool derive_targets = false;  // clear every stored TAC-trgt first, as data entry does
};

// Recalculates every record of the file with the model, as the view/change
// screen's F10 does, and writes the results back atomically. A study whose
// calculation fails is stored with zero results. One line per record goes to
// `out`. Answers the exit status: 0, or 2 after a one-line error on `err`
// (the file is then untouched).
int recalculatePatientFile(FileSystem& fs, const RecalculateOptions& options, std::ostream& out,
                           std::ostream& err);

}  // namespace kv
