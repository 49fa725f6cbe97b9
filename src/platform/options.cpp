/*
 * Splits a command line into platform options and leftover words, and classifies those words as a
 * run, help, version or usage request. parsePlatformOptions has to come first: it takes the
 * options it knows out of the list, and commandRequest would reject them as unexpected. A relative
 * spool folder stays as typed until spoolFolder joins it to the working directory.
 */
#include "platform/options.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/failure.h"
#include "platform/process.h"

namespace kv {

namespace {
std::filesystem::path absoluteFrom(const std::filesystem::path& base, const std::string& p) {
  std::filesystem::path path(p);
  return path.is_absolute() ? path : base / path;
}

bool isKnownOption(const std::string& key) {
  for (const char* known : {"--drive", "--printer-command", "--spool", "--print-to", "--paper"})
    if (key == known) return true;
  return false;
}

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

PrintFormat formatNamed(const std::string& value) {
  if (value == "raw") return PrintFormat::Raw;
  if (value == "pdf") return PrintFormat::Pdf;
  if (value == "text") return PrintFormat::Text;
  throw Failure(kIllegalCall, 0, "--print-to wants raw, pdf or text");
}
}  // namespace

// Only the first word counts, so "A4 extra" gives A4; blank text leaves `word` empty and gives
// nullopt.
std::optional<PaperSize> paperNamed(std::string_view setting) {
  std::istringstream words{std::string(setting)};
  std::string word;
  words >> word;
  word = lowerCase(word);
  if (word == "a4") return PaperSize::A4;
  if (word == "letter") return PaperSize::Letter;
  return std::nullopt;
}

PaperSize systemPaperSize(const char* env_value, const std::filesystem::path& papersize_file) {
  if (env_value && *env_value) {
    // An unknown name in the environment is no error; the file is tried next.
    if (auto paper = paperNamed(env_value)) return *paper;
  }
  std::ifstream in(papersize_file);
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // The first line with content decides: an unknown name there gives A4, and later lines are not
    // read.
    return paperNamed(line).value_or(PaperSize::A4);
  }
  return PaperSize::A4;
}

PlatformOptions parsePlatformOptions(std::vector<std::string>& args,
                                     const std::filesystem::path& working_dir) {
  PlatformOptions opts{DriveMap(working_dir), {}, {}, {}, {}};
  bool paper_given = false;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string key = arg;
    std::string value;
    bool has_value = false;
    // Splits at the first '=' only, so "--drive=C=/srv" gives key "--drive" and value "C=/srv".
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      key = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      has_value = true;
    }
    if (!isKnownOption(key)) {
      rest.push_back(arg);
      continue;
    }
    opts.all_args.push_back(arg);
    if (!has_value) {
      if (i + 1 >= args.size()) throw Failure(kIllegalCall, 0, "option " + key + " needs a value");
      // The next word is the value even if it starts with "--"; advancing i keeps it out of
      // `rest`.
      value = args[++i];
      opts.all_args.push_back(value);
    }
    if (key == "--drive") {
      if (!opts.drives.addOption(value)) throw Failure(kIllegalCall, 0, "--drive wants X=PATH");
    } else if (key == "--printer-command") {
      opts.printer_command = splitCommand(value);
    } else if (key == "--print-to") {
      opts.rendering.format = formatNamed(value);
    } else if (key == "--paper") {
      std::optional<PaperSize> paper = paperNamed(value);
      // paperNamed ignores what follows the first word, so blanks are refused here: "a4 x" fails.
      if (!paper || value.find_first_of(" \t") != std::string::npos)
        throw Failure(kIllegalCall, 0, "--paper wants a4 or letter");
      opts.rendering.paper = *paper;
      paper_given = true;
    } else {
      opts.spool_dir = value;
    }
  }
  if (!paper_given) opts.rendering.paper = systemPaperSize(std::getenv("PAPERSIZE"));
  args = std::move(rest);
  return opts;
}

CommandRequest commandRequest(const std::vector<std::string>& words, size_t max_names,
                              std::string* unexpected) {
  // A full pass of its own, so that --help wins even after a word the second pass would reject.
  for (const std::string& w : words) {
    if (w == "-h" || w == "--help") return CommandRequest::Help;
    if (w == "--version") return CommandRequest::Version;
  }
  size_t names = 0;
  for (const std::string& w : words) {
    bool option = !w.empty() && w[0] == '-';
    // With max_names 1, the words "A" "B" bring the count to 2 at "B", which is the word reported.
    if (option || ++names > max_names) {
      if (unexpected) *unexpected = w;
      return CommandRequest::Usage;
    }
  }
  return CommandRequest::Run;
}

std::filesystem::path spoolFolder(const PlatformOptions& options) {
  if (options.spool_dir.empty()) return options.drives.working_dir / "spool";
  return absoluteFrom(options.drives.working_dir, options.spool_dir);
}

}  // namespace kv
