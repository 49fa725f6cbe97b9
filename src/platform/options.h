#pragma once
// The platform options both programs accept on their command line.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dosfs.h"
#include "platform/printer_port.h"

namespace kv {

struct PlatformOptions {
  DriveMap drives;              // --drive X=PATH (repeatable)
  std::string printer_command;  // --printer-command 'lp -t "$KELVIDA_JOB_TITLE"' (run by sh -c)
  std::string spool_dir;        // --spool DIR; empty: <workdir>/spool
  PrintRendering rendering;     // --print-to raw|pdf|text, --paper a4|letter
  std::vector<std::string> all_args;  // the settings as --name=value, to forward on hand-over
};

// The paper a setting names ("a4", "letter", any case, blanks around);
// nothing for another or no paper.
std::optional<PaperSize> paperNamed(std::string_view setting);
// The system's paper setting as the printing system keeps it: $PAPERSIZE,
// else the first word of `papersize_file` (lines from '#' on are comments);
// A4 when neither names a paper this system knows.
PaperSize systemPaperSize(const char* env_value,
                          const std::filesystem::path& papersize_file = "/etc/papersize");

// Every option of both programs is one row of the option table (options.cpp):
// the parser below takes only the options the table holds and --help lists
// exactly those rows, so an option cannot be taken without being listed.
enum class OptionKind {
  Setting,   // a setting of both programs' platform (--drive): goes with anything
  Command,   // a headless command (--recalculate): at most one, no file name beside it
  Modifier,  // goes only with the commands its row names (--dry-run)
  Info,      // --help, --version: need no terminal and win wherever they stand
};

struct OptionRow {
  const char* name;   // the long form, "--drive"
  char letter;        // the short form's letter ('h' for -h), 0: none
  const char* value;  // its value as --help names it ("X=PATH"); nullptr: takes none
  bool kelvida_only;  // the utilities refuse it
  OptionKind kind;
  const char* with;     // a Modifier: the commands it goes with, blank-separated
  bool repeatable;      // may stand more than once, every value kept (--drive)
  const char* meaning;  // its line in --help
};

// The option table, in the order --help lists it.
const std::vector<OptionRow>& optionTable();

// The command line read through the option table. `fault` is the first usage
// error, in words ("unknown option '--foo'"), empty when there is none;
// help and version are set wherever they stand, even beside a fault.
struct CommandLine {
  std::vector<std::pair<std::string, std::string>>
      options;                     // long name, value ("" for none), as given
  std::vector<std::string> names;  // the words that are no options (the patient file)
  std::string command;             // the Command given ("--recalculate"), empty: interactive
  bool help = false;
  bool version = false;
  std::string fault;

  bool has(std::string_view name) const;
  // The value given last, "" when the option is absent.
  std::string value(std::string_view name) const;
  std::vector<std::string> values(std::string_view name) const;
};

// Reads `words` (argv without the program name) for KELVIDA (`kelvida`) or
// the utilities. Every option takes its value as --name=value and as
// --name value alike; a value standing apart never starts with '-', so an
// option is never taken for a value. KELVIDA takes one file name, with a
// command or in the utilities none; --history takes any number.
CommandLine parseCommandLine(const std::vector<std::string>& words, bool kelvida);

// The "options:" lines of --help, one per row of the table.
std::string optionsHelp(bool kelvida);

// The platform settings of a read command line; `working_dir` becomes the
// DriveMap's working directory. Failure 5 for a --drive value not of the
// form X=PATH or a destination or paper it does not know. Without --paper
// the paper is the system's (systemPaperSize).
PlatformOptions platformOptions(const CommandLine& line, const std::filesystem::path& working_dir =
                                                             std::filesystem::current_path());

// The spool folder the options name: spool_dir, or <working dir>/spool.
std::filesystem::path spoolFolder(const PlatformOptions& options);

}  // namespace kv
