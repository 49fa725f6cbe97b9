/*
 * Turns command-line words into settings for two programs, with one table of option rows behind
 * the parser, the checks and the help text. parseCommandLine sorts the words into names, options
 * and one command, and keeps the first fault as text instead of throwing. platformOptions then
 * walks the stored options in the order given and throws a Failure at a value it cannot use; it
 * does not look at the parser's fault. The paper size has a fallback chain of its own, used when
 * no option sets it.
 */
#include "platform/options.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/failure.h"
#include "platform/process.h"

namespace kv {

namespace {
// A relative path hangs off `base`, not off the process's current directory.
std::filesystem::path absoluteFrom(const std::filesystem::path& base, const std::string& p) {
  std::filesystem::path path(p);
  return path.is_absolute() ? path : base / path;
}

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  // tolower is undefined for negative values, which a plain char above 127 may have, hence the
  // cast to unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The match is exact: "PDF" is refused here, while paper names are taken in either case.
PrintFormat formatNamed(const std::string& value) {
  if (value == "raw") return PrintFormat::Raw;
  if (value == "pdf") return PrintFormat::Pdf;
  if (value == "text") return PrintFormat::Text;
  throw Failure(kIllegalCall, 0, "--print-to wants raw, pdf or text");
}
}  // namespace

// Only the first word counts, in any case: "Letter duplex" gives Letter. Empty or blank text gives
// nothing.
std::optional<PaperSize> paperNamed(std::string_view setting) {
  std::istringstream words{std::string(setting)};
  std::string word;
  words >> word;
  word = lowerCase(word);
  if (word == "a4") return PaperSize::A4;
  if (word == "letter") return PaperSize::Letter;
  return std::nullopt;
}

// The environment value comes first, then the file, then A4. A value that names no known paper
// falls through to the file, just as an unset one does.
PaperSize systemPaperSize(const char* env_value, const std::filesystem::path& papersize_file) {
  if (env_value && *env_value) {
    if (auto paper = paperNamed(env_value)) return *paper;
  }
  // A file that cannot be opened makes the first getline fail, so the answer is A4.
  std::ifstream in(papersize_file);
  std::string line;
  while (std::getline(in, line)) {
    // Without a '#', find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // The first line with any content decides: if it names an unknown paper the answer is A4, and
    // later lines are not read.
    return paperNamed(line).value_or(PaperSize::A4);
  }
  return PaperSize::A4;
}

// The options of both programs. To add an option, add its row here (the
// parser then takes it and --help lists it) and read it where it is used,
// with CommandLine::value, values or has; a Setting of both programs'
// platform is read in platformOptions below. A Modifier names the
// commands it goes with in its `with` column.
const std::vector<OptionRow>& optionTable() {
  using K = OptionKind;
  // Static, so the row pointers that rowNamed hands out stay valid after the call. The order of
  // the rows is the order of the help text.
  static const std::vector<OptionRow> table = {
      // name, letter, value, kelvida only, kind, with, repeatable, meaning
      {"--drive", 0, "X=PATH", false, K::Setting, nullptr, true,
       "the host folder that stands for drive X: (repeatable)"},
      {"--printer-command", 0, "CMD", false, K::Setting, nullptr, false,
       "pipe each print job to the shell command CMD"},
      {"--spool", 0, "DIR", false, K::Setting, nullptr, false,
       "folder for spool files and the print command's log (./spool)"},
      {"--print-to", 0, "raw|pdf|text", false, K::Setting, nullptr, false,
       "each print job as a PDF (the default), printer bytes or text"},
      {"--paper", 0, "a4|letter", false, K::Setting, nullptr, false,
       "the PDF's paper (the system's paper setting, else A4)"},
      {"--no-color", 0, nullptr, false, K::Setting, nullptr, true,
       "a monochrome screen, bold and reverse for colours (also NO_COLOR)"},
      {"--recalculate", 0, "FILE", true, K::Command, nullptr, false,
       "recalculate every record of FILE without a terminal"},
      {"--derive-targets", 0, nullptr, true, K::Modifier, "--recalculate", false,
       "with --recalculate: also derive the prescription targets"},
      {"--dry-run", 0, nullptr, true, K::Modifier, "--recalculate --import-csv", false,
       "with --recalculate or --import-csv: calculate and print, write nothing"},
      {"--init", 0, "DIR", true, K::Command, nullptr, false,
       "set up working directory DIR from the installed files"},
      {"--example", 0, nullptr, true, K::Modifier, "--init", false,
       "with --init: also copy the example patient file EXAMPLE.BAB"},
      {"--export-csv", 0, "FILE", true, K::Command, nullptr, false,
       "write FILE's studies as CSV to FILE.CSV (or --output OUT)"},
      {"--history", 0, nullptr, true, K::Command, nullptr, false,
       "history pages of the patients of the FILEs named, to HISTORY.PDF"},
      {"--csv", 0, nullptr, true, K::Modifier, "--history", false,
       "with --history: the table rows as HISTORY.CSV instead"},
      {"--output", 0, "OUT", true, K::Modifier, "--export-csv --history", false,
       "with --export-csv or --history: the file to write"},
      {"--import-csv", 0, "IN", true, K::Command, nullptr, false,
       "append the studies of the CSV file IN to the patient file --into names"},
      {"--into", 0, "NAME", true, K::Modifier, "--import-csv", false,
       "with --import-csv: the patient file, made when missing"},
      {"--format", 0, "ORDER", true, K::Modifier, "--import-csv", false,
       "with --import-csv: a new file's order, pre-post-pre or post-pre-post"},
      {"--all-or-nothing", 0, nullptr, true, K::Modifier, "--import-csv", false,
       "with --import-csv: one refused row and nothing is written"},
      {"--journal", 0, nullptr, true, K::Command, nullptr, false,
       "print the journal of changes: FILE, else JOURNAL.LOG of the data directory"},
      {"--since", 0, "YYYY-MM-DD", true, K::Modifier, "--journal", false,
       "with --journal: only changes of that day and later"},
      {"--patient", 0, "UNITNO", true, K::Modifier, "--journal", false,
       "with --journal: only changes of that patient's studies"},
      {"--help", 'h', nullptr, false, K::Info, nullptr, true, "show this help and exit"},
      {"--version", 0, nullptr, false, K::Info, nullptr, true, "show the version and exit"},
  };
  return table;
}

namespace {

// A row of kelvida alone is passed over for the other program, which then reports the option as
// unexpected. A letter matches only a word of exactly two characters: "-h", not "-hx".
const OptionRow* rowNamed(std::string_view name, bool kelvida) {
  for (const OptionRow& row : optionTable()) {
    if (row.kelvida_only && !kelvida) continue;
    if (name == row.name ||
        (row.letter && name.size() == 2 && name[0] == '-' && name[1] == row.letter))
      return &row;
  }
  return nullptr;
}

// Whole words are compared. An empty command, when none was given, matches no row, since >> yields
// no empty word.
bool goesWith(const OptionRow& row, const std::string& command) {
  std::istringstream words{std::string(row.with ? row.with : "")};
  std::string word;
  while (words >> word)
    if (word == command) return true;
  return false;
}

// "--a --b" as "--a or --b".
std::string alternatives(const char* with) {
  std::istringstream words{std::string(with ? with : "")};
  std::string text, word;
  while (words >> word) text += (text.empty() ? "" : " or ") + word;
  return text;
}

std::string inQuotes(const std::string& word) { return "'" + word + "'"; }

}  // namespace

// Compares with the long name from the table, which is what the parser stores. --help and
// --version are not stored; they have flags of their own.
bool CommandLine::has(std::string_view name) const {
  for (const auto& option : options)
    if (option.first == name) return true;
  return false;
}

// The last occurrence wins. "" means either not given or given empty; has() tells the two apart.
std::string CommandLine::value(std::string_view name) const {
  std::string found;
  for (const auto& option : options)
    if (option.first == name) found = option.second;
  return found;
}

std::vector<std::string> CommandLine::values(std::string_view name) const {
  std::vector<std::string> found;
  for (const auto& option : options)
    if (option.first == name) found.push_back(option.second);
  return found;
}

CommandLine parseCommandLine(const std::vector<std::string>& words, bool kelvida) {
  CommandLine line;
  // Only the first fault is kept, but parsing goes on, so a --help after a bad word still sets its
  // flag.
  auto fault = [&line](const std::string& what) {
    if (line.fault.empty()) line.fault = what;
  };
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // An empty word counts as a name; a lone "-" goes on to the option lookup and ends as a fault.
    if (word.empty() || word[0] != '-') {
      line.names.push_back(word);
      continue;
    }
    std::string name = word;
    std::optional<std::string> value;
    // Split at the first '=' only: "--drive=C=/data" gives --drive and "C=/data". "--spool=" gives
    // a value that is present but empty, so the next word is not taken for it.
    if (size_t eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = word.substr(0, eq);
      value = word.substr(eq + 1);
    }
    const OptionRow* row = rowNamed(name, kelvida);
    if (!row) {
      fault("unexpected argument " + inQuotes(word));
      continue;
    }
    if (row->kind == OptionKind::Info) {
      (std::string_view(row->name) == "--help" ? line.help : line.version) = true;
      if (value) fault(std::string(row->name) + " takes no value");
      continue;
    }
    if (row->value && !value) {
      // A value that starts with '-' has to be written with '=', since here such a word is taken
      // for the next option.
      if (i + 1 < words.size() && (words[i + 1].empty() || words[i + 1][0] != '-')) {
        value = words[++i];
      } else {
        fault("option " + std::string(row->name) + " needs a value");
        continue;
      }
    } else if (!row->value && value) {
      fault(std::string(row->name) + " takes no value");
      continue;
    }
    // The repeat is still stored. For a command given twice this fault comes before the one below,
    // so the message says "given twice".
    if (!row->repeatable && line.has(row->name)) fault(std::string(row->name) + " given twice");
    if (row->kind == OptionKind::Command) {
      if (!line.command.empty())
        fault(line.command + " and " + row->name + " do not go together");
      else
        line.command = row->name;
    }
    line.options.emplace_back(row->name, value.value_or(""));
  }
  // Done after all words are read, so a modifier may stand before its command. rowNamed finds a
  // row each time, because the stored names came from it with the same `kelvida`.
  for (const auto& option : line.options) {
    const OptionRow* row = rowNamed(option.first, kelvida);
    if (row->kind == OptionKind::Modifier && !goesWith(*row, line.command))
      fault(option.first + " goes only with " + alternatives(row->with));
  }
  // The history takes every file named; --journal reads one journal file.
  const size_t max_names = line.command == "--history" ? line.names.size()
                           : (line.command.empty() && kelvida) || line.command == "--journal" ? 1
                                                                                              : 0;
  // The index is valid because the size is greater; it picks the first name too many. A command's
  // own value, such as the DIR of --init, is not among the names.
  if (line.names.size() > max_names)
    fault("unexpected argument " + inQuotes(line.names[max_names]));
  return line;
}

std::string optionsHelp(bool kelvida) {
  std::string text = "options:\n";
  for (const OptionRow& row : optionTable()) {
    if (row.kelvida_only && !kelvida) continue;
    std::string words = "  ";
    if (row.letter) words += std::string("-") + row.letter + ", ";
    words += row.name;
    if (row.value) words += std::string(" ") + row.value;
    // The meanings start at column 26, with at least one blank before them: "  --print-to
    // raw|pdf|text" is 25 characters and gets one, "  -h, --help" is 12 and gets 14.
    words.resize(std::max<size_t>(words.size() + 1, 26), ' ');
    text += words + row.meaning + "\n";
  }
  return text;
}

PlatformOptions platformOptions(const CommandLine& line, const std::filesystem::path& working_dir) {
  PlatformOptions opts{DriveMap(working_dir), {}, {}, {}, {}};
  bool paper_given = false;
  for (const auto& option : line.options) {
    const std::string& key = option.first;
    const std::string& value = option.second;
    if (key == "--drive") {
      if (!opts.drives.addOption(value)) throw Failure(kIllegalCall, 0, "--drive wants X=PATH");
    } else if (key == "--printer-command") {
      opts.printer_command = value;
    } else if (key == "--print-to") {
      opts.rendering.format = formatNamed(value);
    } else if (key == "--paper") {
      std::optional<PaperSize> paper = paperNamed(value);
      // paperNamed reads just the first word, so "a4 x" would pass without the test for blanks.
      if (!paper || value.find_first_of(" \t") != std::string::npos)
        throw Failure(kIllegalCall, 0, "--paper wants a4 or letter");
      opts.rendering.paper = *paper;
      paper_given = true;
    } else if (key == "--spool") {
      opts.spool_dir = value;
    } else {
      continue;  // not a platform setting
    }
    // Kept in one form however it was typed: "--spool out" becomes "--spool=out". Commands,
    // modifiers and --no-color took the `continue` above and are not in this list.
    opts.all_args.push_back(key + "=" + value);
  }
  // Asked only when --paper was absent, so the option wins over the environment and the system
  // file.
  if (!paper_given) opts.rendering.paper = systemPaperSize(std::getenv("PAPERSIZE"));
  return opts;
}

// "--spool=" counts as not given. A relative folder lies under the working directory: "out"
// becomes its subfolder "out".
std::filesystem::path spoolFolder(const PlatformOptions& options) {
  if (options.spool_dir.empty()) return options.drives.working_dir / "spool";
  return absoluteFrom(options.drives.working_dir, options.spool_dir);
}

}  // namespace kv
