#pragma once
// kelvida --history FILE... [--output OUT] [--csv]: the history pages of
// every patient (unit number) found in the patient files named, as one PDF,
// or their table rows as CSV. The patient files are only read.
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "platform/options.h"
#include "platform/printer_port.h"

namespace kv {

extern const char* const kHistoryUsage;

struct HistoryOptions {
  std::vector<std::string> files;  // named as for --recalculate
  std::string output;              // empty: HISTORY.PDF (HISTORY.CSV) beside the first file
  bool csv = false;
  PaperSize paper = PaperSize::A4;
  std::string date;  // printed on each page, MM-DD-YYYY
};

// Exit status 0 written; 1 written, but a file (or part of one) could not
// be read, each such trouble a line on `err`; 2 nothing written.
int writeHistory(FileSystem& fs, const HistoryOptions& options, std::ostream& out,
                 std::ostream& err);

// The command line as read: the files are the names beside --history.
int runHistoryCommand(const CommandLine& line, const DriveMap& drives, PaperSize paper,
                      std::ostream& out, std::ostream& err);

}  // namespace kv
