/*
 * Turns a file name typed on the command line into a file system and a name within it, and
 * failures into one-line messages. patientFileArgument runs the whole path: nameOnCommandLine
 * picks the file system, completePatientFileName adds a missing extension and derives the sampling
 * format from it, and an optional callback then reads the file. readCommandConfig supplies the
 * data directory that plain names are placed in. Functions that return an empty optional and take
 * an error stream have already printed the reason, so their callers only need to stop.
 */
#include "kelvida/headless/patient_file_argument.h"

#include <climits>
#include <cwchar>
#include <filesystem>
#include <ostream>

#include "base/text_helpers.h"
#include "config/config_file.h"
#include "text/cp437.h"

namespace kv {

std::string inLocaleCharacters(const std::string& pc) {
  std::string out;
  for (char c : pc) {
    // Taken as unsigned so that bytes from 0x80 up reach the conversion below; as negative values
    // they would pass for control characters.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f) {
      out += '?';
    } else if (b < 0x80) {
      out += c;
    } else {
      char bytes[MB_LEN_MAX];
      std::mbstate_t state{};
      // The result depends on the locale in force. A character it cannot express gives -1 and
      // leaves nothing usable in the buffer, so a question mark stands in for it. The state is
      // fresh for each character, so a failure does not carry over.
      const size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(cp437ToUnicode(b)), &state);
      out += n == static_cast<size_t>(-1) ? std::string("?") : std::string(bytes, n);
    }
  }
  return out;
}

void reportProblem(std::ostream& err, const std::string& what) {
  err << "kelvida: " << what << "\n";
}

// Returns the exit status 2 so that a caller can report and leave in one statement.
int commandFailure(std::ostream& err, const std::string& why) {
  reportProblem(err, why);
  return 2;
}

int commandLineFailure(std::ostream& err, const std::string& fault) {
  return commandFailure(err, fault + "; try --help");
}

std::optional<CommandConfig> readCommandConfig(FileSystem& fs, std::ostream& err) {
  try {
    // The files the interactive program starts on: more dialyzers than it
    // keeps is no damage, and a parameter that reads as 0 is named.
    const ConfigRead read = scanConfigurationFile(fs, kMainDialyzerPlaces);
    // A problem counts as damage only when it is not the surplus of dialyzers; with that surplus
    // the configuration read so far is used.
    if (!read.problem.empty() && !read.more_dialyzers) {
      reportProblem(err, "KELVIDA.DTA is damaged: " + printable(read.problem));
      return std::nullopt;
    }
    // A warning only: the command goes on with these parameters at 0.
    const std::string zero = parametersWithoutNumber(read.config.parameters);
    if (!zero.empty())
      reportProblem(err, "KELVIDA.DTA: no " + printable(zero) + ": targets derived now use 0");
    return CommandConfig{modelParameters(read.config.parameters), read.config.data_directory,
                         read.config.dialyzers};
  } catch (const Failure& f) {
    reportProblem(err, f.number == kFileNotFound
                           ? kConfigMissing
                           : "cannot read KELVIDA.DTA (failure " + std::to_string(f.number) + ")");
    return std::nullopt;
  }
}

// A slash anywhere makes the name a host path, which gets a FileSystem of its own on the parent
// folder, owned by the result. Otherwise the result merely points at the caller's file system,
// which must outlive it.
NamedFile nameOnCommandLine(FileSystem& fs, const std::string& given,
                            const std::string& data_directory) {
  NamedFile file;
  file.files = &fs;
  if (given.find('/') != std::string::npos) {
    std::filesystem::path path(given);
    if (path.is_relative()) path = fs.drives().working_dir / path;
    file.host = std::make_unique<FileSystem>(DriveMap(path.parent_path()));
    file.files = file.host.get();
    file.name = upperLetters(path.filename().string());
  } else {
    file.name = upperLetters(given);
    const bool rooted =
        (file.name.size() >= 2 && file.name[1] == ':') || file.name.starts_with("\\");
    if (!rooted) file.name = data_directory + file.name;
  }
  return file;
}

std::string folderOf(const std::string& dos_name) {
  // The separator stays on the result, so its length is also where the bare file name starts;
  // hasExtension relies on that.
  const auto cut = dos_name.find_last_of("\\:");
  return cut == std::string::npos ? "" : dos_name.substr(0, cut + 1);
}

bool hasExtension(const std::string& dos_name) {
  // The search starts after the folder, so a dot in a directory name does not count:
  // C:\OLD.94\WARD has no extension.
  return dos_name.find('.', folderOf(dos_name).size()) != std::string::npos;
}

// Matches capitals only, so the name must have been through upperLetters, as nameOnCommandLine
// does.
std::optional<SamplingFormat> formatOfPatientFile(const std::string& dos_name) {
  if (dos_name.ends_with(".BAB")) return prePostPre();
  if (dos_name.ends_with(".ABA")) return postPrePost();
  return std::nullopt;
}

std::string notPatientFileName(const std::string& given) {
  return printable(given) + ": a patient file ends in .BAB or .ABA";
}

bool addPatientExtension(NamedFile& file, const std::string& given, const std::string& action,
                         const std::string& when_neither, std::string& why) {
  // Any extension passes here, even a wrong one; completePatientFileName refuses it afterwards by
  // its format.
  if (hasExtension(file.name)) return true;
  const bool bab = file.files->exists(file.name + ".BAB");
  const bool aba = file.files->exists(file.name + ".ABA");
  // With both files present a choice could hit the wrong one, so the name is left as it was and
  // the user has to decide.
  if (bab && aba) {
    const std::string shown = printable(given);
    why = shown + ": both " + shown + ".BAB and " + shown + ".ABA exist; name the one to " + action;
    return false;
  }
  file.name += bab ? ".BAB" : aba ? ".ABA" : when_neither;
  return true;
}

std::optional<SamplingFormat> completePatientFileName(NamedFile& file, const std::string& given,
                                                      const std::string& action, std::string& why) {
  // With neither file present the name becomes a .BAB one, so WARD stands for WARD.BAB in
  // pre-post-pre order.
  if (!addPatientExtension(file, given, action, ".BAB", why)) return std::nullopt;
  const std::optional<SamplingFormat> format = formatOfPatientFile(file.name);
  if (!format) why = notPatientFileName(given);
  return format;
}

std::string nameInJournal(const NamedFile& file, const std::filesystem::path& host_path) {
  // For a host path the name alone lacks its folder, so the full host path is given instead.
  return file.host ? host_path.string() : file.name;
}

std::string patientFileFailure(const Failure& f, const std::string& name,
                               const std::string& given) {
  // The journal could not be written: the change was refused for it.
  if (!f.file.empty())
    return printable(f.file) + ": cannot be written " + failureInWords(f, printable(f.file)) +
           "; nothing changed";
  const std::string shown = printable(name);
  switch (f.number) {
    case kFileNotFound: return shown + " not found";
    case kFileAlreadyOpen: return shown + " is open in another KELVIDA; close it there first";
    case kBadFileName:
      // Shows what the user typed, since the name by now may carry a data directory or extension
      // that was never entered.
      return printable(given) +
             ": not a valid patient file name (give it as KELVIDA names it, "
             "such as EXAMPLE.BAB or C:\\DATA\\EXAMPLE.BAB, or as a host path)";
    case kNotPlainFile:
      return shown +
             ": not a regular file (a FIFO, a device, or a link to one): nothing read or written";
    default: return shown + ": cannot be read or written " + failureInWords(f, shown);
  }
}

std::optional<PatientFileArgument> patientFileArgument(
    FileSystem& fs, const std::string& given, const std::string& data_directory,
    const std::string& action, std::ostream& err,
    const std::function<void(const NamedFile&)>& read) {
  // Declared outside the try block because the handler needs its name, which may have gained an
  // extension by then.
  NamedFile file = nameOnCommandLine(fs, given, data_directory);
  try {
    std::string why;
    const std::optional<SamplingFormat> format = completePatientFileName(file, given, action, why);
    if (!format) {
      reportProblem(err, why);
      return std::nullopt;
    }
    // Called inside the try block, so a Failure thrown while reading is reported like one from
    // completing the name. It must come before the move below, which empties the file.
    if (read) read(file);
    return PatientFileArgument{std::move(file), *format};
  } catch (const Failure& f) {
    reportProblem(err, patientFileFailure(f, file.name, given));
    return std::nullopt;
  }
}

bool namesPatientFile(const std::string& dos_name) {
  return formatOfPatientFile(dos_name).has_value();
}

std::string patientFileNameRefused(const std::string& given, const std::string& instead) {
  return printable(given) + ": a patient file's name (.BAB or .ABA); " + instead +
         " and never changes a patient file";
}

std::string outputFileFailure(const Failure& f, const std::string& name, const std::string& given,
                              const std::string& example) {
  if (f.number == kBadFileName)
    return printable(given) + ": not a valid file name (an 8.3 name such as " + example +
           ", with drive or directory, or as a host path)";
  const std::string shown = printable(name);
  return shown + ": cannot be written " + failureInWords(f, shown);
}

int withOutputChecked(int status, std::ostream& out, std::ostream& err) {
  // Buffered text may fail only when it is written out, so the stream is tested after the flush. A
  // failed report turns any status into 2, and the message says so if the work itself had
  // succeeded.
  out.flush();
  if (out) return status;
  err << "kelvida: the report could not be written to standard output"
      << (status == 0 ? " (the command itself was done)" : "") << "\n";
  return 2;
}

}  // namespace kv
