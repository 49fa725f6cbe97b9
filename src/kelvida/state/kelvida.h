#pragma once
// The state of one run of the main program, in the parts its operations use:
// the console and keyboard, the files, the open patient file, the setup,
// the run's own switches, the print destination and the error handler.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/config.h"
#include "config/launch.h"
#include "console/console.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/keys.h"
#include "platform/system_date.h"
#include "records/patient_file.h"
#include "records/sampling_format.h"

namespace kv {

// The console the user works at and the keyboard that reads from it.
struct ConsoleKeys {
  explicit ConsoleKeys(Console& console) : con(console), kb(console) {}

  Console& con;
  Keyboard kb;
  std::string video_type = "COLOR";  // as start-up found the display: COLOR or MONO
};

// What the program was set up with: KELVIDA.DTA as read at start, the model
// parameters it gives, and the block the two programs hand over, which holds
// the data directory and the file name last entered.
struct Setup {
  Configuration config;  // printer record, dialyzer table (data directory lives in block)
  ModelParameters params;
  HandOverBlock block;

  // The data directory that prefixes every patient and summary file name.
  const std::string& dataDirectory() const { return block.data_directory; }
};

// Where the reports print: the console's printer, driven with the printer
// record of the setup.
struct PrintDestination {
  Console& con;
  const PrinterRecord& printer;
};

// The switches of one run, kept from screen to screen until the program ends.
struct Session {
  std::vector<std::string> args;  // the command line (an optional patient-file name)
  SamplingFormat format = prePostPre();
  std::string previous_date;           // the last date typed in data entry
  bool stop_after_each_report = true;  // individual reports: ask between pages
  std::string start_notice;            // shown once, on the first main menu of the run
  std::function<std::string()> system_date = localDate;  // MM-DD-YYYY on reports; tests fix it
};

// The whole state of a run, held by the shell and the menus that dispatch
// to the screens; a screen or a helper takes only the parts it uses.
struct Kelvida {
  Kelvida(Console& console, FileSystem& file_system) : io(console), fs(file_system) {}
  Kelvida(const Kelvida&) = delete;  // its parts refer to one another
  Kelvida& operator=(const Kelvida&) = delete;

  ConsoleKeys io;
  FileSystem& fs;
  PatientFile patients;  // the open file, its names and the selection
  Setup setup;
  Session session;
  PrintDestination print{io.con, setup.config.printer};
  MainErrorHandler errors{io, setup.block.entered_file_name};
};

// Runs a file or printer step under the main error handler of the run.
template <class Step>
bool guarded(Kelvida& k, Step&& step) {
  return guarded(k.errors, std::forward<Step>(step));
}

// Runs the main program until Q (nothing) or 9 (KV-TOOL to start).
NextProgram runKelvida(Console& console, FileSystem& fs, const Launch& launch);

}  // namespace kv
