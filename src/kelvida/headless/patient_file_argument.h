#pragma once
// What every headless command does first: its error lines, KELVIDA.DTA, and
// a patient file named on its command line, found as the interactive
// program finds it.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "base/failure.h"
#include "base/text_helpers.h"  // printable: every message names files with it
#include "config/config.h"
#include "platform/dosfs.h"
#include "records/sampling_format.h"
#include "text/failure_messages.h"  // failureInWords

namespace kv {

// A stored text (PC code page) in the characters of the locale, for a line
// on the terminal: MÜLLER in a UTF-8 locale; a character the locale cannot
// show, and a control byte, as '?'.
std::string inLocaleCharacters(const std::string& pc);

// A headless command's line on `err` for a problem: "kelvida: " and what.
void reportProblem(std::ostream& err, const std::string& what);
// A problem that stops the command: its line, and the exit status 2.
int commandFailure(std::ostream& err, const std::string& why);
// A wrong command line: its line, pointing to --help, and the exit status 2.
int commandLineFailure(std::ostream& err, const std::string& fault);

// What the headless commands take from KELVIDA.DTA.
struct CommandConfig {
  ModelParameters line;
  std::string data_directory;
  DialyzerTable dialyzers;
};
// Reads KELVIDA.DTA from the working directory; when it cannot be used, a
// one-line message on `err` and nothing.
std::optional<CommandConfig> readCommandConfig(FileSystem& fs, std::ostream& err);

struct NamedFile {
  std::unique_ptr<FileSystem> host;  // a host path: its folder as working directory
  FileSystem* files = nullptr;       // where `name` is found
  std::string name;                  // a DOS name on `files`
};

// A host path (holding a "/") is taken as it is; any other name is a DOS
// name, in the data directory unless it has a drive or starts at the root.
NamedFile nameOnCommandLine(FileSystem& fs, const std::string& given,
                            const std::string& data_directory);

// The folder part of a DOS name, drive included ("C:\DATA\", "B:", "").
std::string folderOf(const std::string& dos_name);
// Whether the last component of a DOS name (after its folder) holds a '.'.
bool hasExtension(const std::string& dos_name);

// The sampling format a DOS name ending in .BAB or .ABA says, else nothing.
std::optional<SamplingFormat> formatOfPatientFile(const std::string& dos_name);
// "GIVEN: a patient file ends in .BAB or .ABA"
std::string notPatientFileName(const std::string& given);

// NAME alone (no extension) becomes NAME.BAB or NAME.ABA, whichever exists,
// else NAME with `when_neither` (which may be empty). False, after the
// message in `why`, when both exist; `action` completes "name the one to
// ...". May raise the file system's failures (a bad name, a missing
// directory).
bool addPatientExtension(NamedFile& file, const std::string& given, const std::string& action,
                         const std::string& when_neither, std::string& why);

// NAME, NAME.BAB or NAME.ABA (NAME alone: the one that exists, .BAB when
// neither does). The sampling format, or nothing after the message in
// `why`. May raise the file system's failures.
std::optional<SamplingFormat> completePatientFileName(NamedFile& file, const std::string& given,
                                                      const std::string& action, std::string& why);

// How the journal's lines name a patient file named on the command line at
// `host_path`: by that host path when it was given as one, else by its DOS
// name.
std::string nameInJournal(const NamedFile& file, const std::filesystem::path& host_path);

// The one-line message for a failure on the file `name` (typed as `given`).
std::string patientFileFailure(const Failure& f, const std::string& name, const std::string& given);

struct PatientFileArgument {
  NamedFile file;
  SamplingFormat format;
};
// The patient file `given` (nameOnCommandLine, then completePatientFileName
// with `action`), and `read` run on it: a failure of the file system on the
// way is the file's (patientFileFailure). Nothing, after the one line on
// `err` that says why, when it cannot be used.
std::optional<PatientFileArgument> patientFileArgument(
    FileSystem& fs, const std::string& given, const std::string& data_directory,
    const std::string& action, std::ostream& err,
    const std::function<void(const NamedFile&)>& read = {});

// A command's own output never takes a patient file's name: whether `name`
// has one, and the refusal of the output typed as `given`, where `instead`
// says what the command writes.
bool namesPatientFile(const std::string& dos_name);
std::string patientFileNameRefused(const std::string& given, const std::string& instead);
// The one-line message for a failure writing a command's output `name`
// (typed as `given`); `example` is an 8.3 name of the kind it writes.
std::string outputFileFailure(const Failure& f, const std::string& name, const std::string& given,
                              const std::string& example);

// A headless command's exit status once its report on `out` is flushed: 2,
// with a line on `err`, when the report could not be written (a full disk,
// a closed pipe), since whoever reads it would take silence for nothing
// done.
int withOutputChecked(int status, std::ostream& out, std::ostream& err);

}  // namespace kv
