#pragma once
// kelvida --journal: the journal of changes as a table for whoever checks
// who changed what.
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/journal.h"

namespace kv {

struct DriveMap;
struct CommandLine;

extern const char* const kJournalUsage;

struct JournalFilter {
  std::string since;   // YYYY-MM-DD: changes of that day and later; empty: all
  std::string unitno;  // the patient's unit number; empty: every patient
};

// The changes of `journal` that pass `filter`, each with its outcome, as
// the lines of a table.
std::vector<std::string> journalTable(const JournalContents& journal, const JournalFilter& filter);

// kelvida --journal [FILE] [--since DATE] [--patient UNITNO], as read from
// the command line. Without FILE the journal of the
// data directory that KELVIDA.DTA names. A damaged line is named on `err`
// and skipped; the file is only read. Exit status 0, or 2 when the journal
// cannot be read or the command line is wrong.
int runJournalCommand(const CommandLine& line, const DriveMap& drives, std::ostream& out,
                      std::ostream& err);

}  // namespace kv
