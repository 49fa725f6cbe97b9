#pragma once
// The state of one run of the main program, shared by all its operations.
#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/launch.h"
#include "console/console.h"
#include "kelvida/state/keys.h"
#include "platform/system_date.h"
#include "records/patient_file.h"
#include "records/patient_record.h"
#include "records/sampling_format.h"

namespace kv {

struct Kelvida {
  Kelvida(Console& console, FileSystem& file_system) : con(console), fs(file_system), kb(console) {}

  Console& con;
  FileSystem& fs;
  Keyboard kb;

  std::string video_type = "COLOR";
  HandOverBlock block;
  std::vector<std::string> args;  // the command line (an optional patient-file name)

  PatientFile patients;  // the open file and its tables

  SamplingFormat format = prePostPre();
  PatientRecord current;               // the current patient record
  std::string previous_date;           // the last date typed in data entry, for the whole run
  bool stop_after_each_report = true;  // individual reports: ask between pages, for the whole run

  Configuration config;  // printer record, dialyzer table (data directory lives in block)
  ModelParameters params;
  std::string start_notice;  // shown once, on the first main menu of the run
  std::function<std::string()> system_date = localDate;  // MM-DD-YYYY on reports; tests fix it

  // The data directory that prefixes every patient and summary file name.
  const std::string& dataDirectory() const { return block.data_directory; }
};

// Runs the main program until Q (nothing) or 9 (KV-TOOL to start).
NextProgram runKelvida(Console& console, FileSystem& fs, const Launch& launch);

}  // namespace kv
