#pragma once
// The platform options both programs accept on their command line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfs.h"
#include "platform/printer_port.h"

namespace kv {

struct PlatformOptions {
  DriveMap drives;                           // --drive X=PATH (repeatable)
  std::vector<std::string> printer_command;  // --printer-command "lp -o raw"
  std::string spool_dir;                     // --spool DIR; empty: <workdir>/spool
  PrintRendering rendering;                  // --print-to raw|pdf|text, --paper a4|letter
  std::vector<std::string> all_args;         // the options as given, to forward on hand-over
};

// Takes the known options (--drive X=PATH, --printer-command CMD, --spool DIR,
// --print-to raw|pdf|text, --paper a4|letter; also the forms --opt=VALUE) out of `args` and leaves the rest (the patient
// file name, unknown options) in order. `working_dir` becomes the DriveMap's
// working directory. Failure 5 for a known option without its value or a
// --drive value not of the form X=PATH or a destination or paper it does
// not know. Without --paper the paper is the system's (systemPaperSize).
PlatformOptions parsePlatformOptions(std::vector<std::string>& args,
                                     const std::filesystem::path& working_dir =
                                         std::filesystem::current_path());

// The paper a setting names ("a4", "letter", any case, blanks around);
// nothing for another or no paper.
std::optional<PaperSize> paperNamed(std::string_view setting);
// The system's paper setting as the printing system keeps it: $PAPERSIZE,
// else the first word of `papersize_file` (lines from '#' on are comments);
// A4 when neither names a paper this system knows.
PaperSize systemPaperSize(const char* env_value,
                          const std::filesystem::path& papersize_file = "/etc/papersize");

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
