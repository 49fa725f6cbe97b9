#pragma once
// The platform options both programs accept on their command line.
#include <string>
#include <vector>

#include "platform/dosfs.h"

namespace kv {

struct PlatformOptions {
  DriveMap drives;                           // --drive X=PATH (repeatable)
  std::vector<std::string> printer_command;  // --printer-command "lp -o raw"
  std::string spool_dir;                     // --spool DIR; empty: <workdir>/spool
  std::vector<std::string> all_args;         // the options as given, to forward on hand-over
};

// Takes the known options (--drive X=PATH, --printer-command CMD, --spool DIR;
// also the forms --opt=VALUE) out of `args` and leaves the rest (the patient
// file name, unknown options) in order. `working_dir` becomes the DriveMap's
// working directory. Failure 5 for a known option without its value or a
// --drive value not of the form X=PATH.
PlatformOptions parsePlatformOptions(std::vector<std::string>& args,
                                     const std::filesystem::path& working_dir =
                                         std::filesystem::current_path());

// What the words left by parsePlatformOptions ask for. Help and version
// need no terminal and win wherever they stand; any other word starting
// with '-' is a usage error, never a patient-file name, and so are more
// names than the program takes.
enum class CommandRequest { Run, Help, Version, Usage };
// `unexpected`, when given, receives the word that makes a usage error.
CommandRequest commandRequest(const std::vector<std::string>& words, size_t max_names,
                              std::string* unexpected = nullptr);

// The spool folder the options name: spool_dir, or <working dir>/spool.
std::filesystem::path spoolFolder(const PlatformOptions& options);

}  // namespace kv
