#include "runner/program_runner.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "base/text_helpers.h"
#include "config/config_file.h"
#include "console/console.h"
#include "console/terminal_ncurses.h"
#include "kelvida/recalc/export_csv.h"
#include "kelvida/recalc/recalculate.h"
#include "kelvida/shell/main_menu.h"
#include "kvtool/kvtool.h"
#include "runner/init_command.h"
#include "platform/dosfs.h"
#include "platform/installed_files.h"
#include "platform/options.h"
#include "platform/printer_spool.h"
#include "platform/process.h"

namespace kv {

namespace {

#ifndef KV_VERSION
#define KV_VERSION "unknown"
#endif

const char* programName(ProgramId program) {
  return program == ProgramId::Kelvida ? "kelvida" : "kv-tool";
}

struct OptionHelp {
  bool kelvida_only;
  const char* words;
  const char* meaning;
};

// One line per option in the usage text.
constexpr OptionHelp kOptionHelp[] = {
    {false, "--drive X=PATH", "the host folder that stands for drive X: (repeatable)"},
    {false, "--printer-command CMD", "pipe each print job to CMD, run without a shell"},
    {false, "--spool DIR", "folder for spool files and the print command's log (./spool)"},
    {false, "--print-to raw|pdf|text", "each print job as printer bytes (raw), a PDF or plain text"},
    {false, "--paper a4|letter", "the PDF's paper (the system's paper setting, else A4)"},
    {true, "--recalculate FILE", "recalculate every record of FILE without a terminal"},
    {true, "--derive-targets", "with --recalculate: also derive the prescription targets"},
    {true, "--dry-run", "with --recalculate: calculate and print, write nothing"},
    {true, "--init DIR", "set up working directory DIR from the installed files"},
    {true, "--example", "with --init: also copy the example patient file EXAMPLE.BAB"},
    {true, "--export-csv FILE", "write FILE's studies as CSV to FILE.CSV (or --output OUT)"},
    {false, "-h, --help", "show this help and exit"},
    {false, "--version", "show the version and exit"},
};

constexpr const char* kKelvidaExitStatus =
    "exit status:\n"
    "  0  ended normally; --recalculate: every study calculated; --init: every file there\n"
    "  1  the terminal was lost; --recalculate: some studies failed, the others written\n"
    "  2  wrong command line, no usable terminal, KELVIDA.DTA missing or damaged,\n"
    "     a file that could not be read or written, --init: DIR could not be made\n";
constexpr const char* kKvToolExitStatus =
    "exit status:\n"
    "  0  ended normally\n"
    "  1  the terminal was lost\n"
    "  2  wrong command line or no usable terminal\n";

std::string usageText(ProgramId program) {
  std::string text;
  if (program == ProgramId::Kelvida) {
    text = std::string("usage: kelvida [FILE] [OPTION]...\n") + kRecalculateUsage + kInitUsage;
  } else {
    text = "usage: kv-tool [OPTION]...\n";
  }
  text += "options:\n";
  for (const OptionHelp& o : kOptionHelp) {
    if (o.kelvida_only && program != ProgramId::Kelvida) continue;
    std::string words = std::string("  ") + o.words;
    words.resize(std::max<size_t>(words.size() + 1, 26), ' ');
    text += words + o.meaning + "\n";
  }
  text += program == ProgramId::Kelvida ? kKelvidaExitStatus : kKvToolExitStatus;
  return text;
}

}  // namespace

namespace {

// KELVIDA refused to start after U: the reason, then back to KV-TOOL, which
// can mend KELVIDA.DTA, with the block it handed over.
Launch backToKvTool(Console& console, const Launch& refused, const std::string& why) {
  console.color(7, 0);
  console.cls();
  console.locate(10, 1);
  console.printLine("KELVIDA CANNOT START:");
  // Broken between words, so a long reason stays readable.
  std::string rest = why;
  while (rest.size() > Screen::kCols) {
    size_t cut = rest.rfind(' ', Screen::kCols);
    if (cut == std::string::npos || cut == 0) cut = Screen::kCols;
    console.printLine(rest.substr(0, cut));
    rest = rest.substr(rest[cut] == ' ' ? cut + 1 : cut);
  }
  console.printLine(rest);
  console.newline();
  console.print("PRESS ANY KEY TO GO BACK TO KV-TOOL ");
  console.rawKey();
  return Launch{ProgramId::KvTool, refused.block, {}};
}

// A signal that ends the program leaves no print job cut short and no
// pager holding the terminal.
void beforeSignalDeath() {
  abandonPrintJobOnSignal();
  stopOutsideProgramOnSignal();
}

}  // namespace

void runProgramLoop(Console& console, FileSystem& fs, Launch first) {
  NextProgram next = std::move(first);
  bool from_kvtool = false;  // the program now starting was started by KV-TOOL
  while (next) {
    Launch launch = std::move(*next);
    if (launch.program == ProgramId::Kelvida) {
      try {
        next = runKelvida(console, fs, launch);
      } catch (const StartupError& e) {
        if (!from_kvtool) throw;  // started from the command line: the shell hears why
        next = backToKvTool(console, launch, e.what());
      }
      from_kvtool = false;
    } else {
      next = runKvTool(console, fs, launch.block);
      from_kvtool = true;
    }
  }
}

int runPrograms(ProgramId first, int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  PlatformOptions options;
  try {
    options = parsePlatformOptions(args);
  } catch (const Failure& f) {
    std::cerr << programName(first) << ": " << f.what() << "\n" << usageText(first);
    return 2;
  }
  // Help and version need no terminal, whatever else the line says.
  switch (commandRequest(args, 0)) {
    case CommandRequest::Help:
      std::cout << usageText(first);
      return 0;
    case CommandRequest::Version:
      std::cout << programName(first) << " " << KV_VERSION << "\n";
      return 0;
    default:
      break;
  }
  if (first == ProgramId::Kelvida && std::find(args.begin(), args.end(), "--init") != args.end())
    return runInitCommand(args, installedFilesFolder(runningExecutable()), std::cout, std::cerr);
  if (first == ProgramId::Kelvida &&
      std::find(args.begin(), args.end(), "--recalculate") != args.end())
    return runRecalculateCommand(args, options.drives, std::cout, std::cerr);
  if (first == ProgramId::Kelvida &&
      std::find(args.begin(), args.end(), "--export-csv") != args.end())
    return runExportCsvCommand(args, options.drives, std::cout, std::cerr);
  // KELVIDA takes one patient-file name; the utilities take none.
  std::string unexpected;
  if (commandRequest(args, first == ProgramId::Kelvida ? 1 : 0, &unexpected) != CommandRequest::Run) {
    std::cerr << programName(first) << ": unexpected argument '" << unexpected << "'\n"
              << usageText(first);
    return 2;
  }
  FileSystem fs(options.drives);
  SpoolPrinter printer(spoolFolder(options), options.printer_command, nullptr, options.rendering);
  std::string farewell;
  try {
    NcursesTerminal::Options terminal_options;
    terminal_options.before_signal_death = beforeSignalDeath;
    NcursesTerminal terminal(terminal_options);
    Console console(terminal, printer);
    runProgramLoop(console, fs, Launch{first, {}, args});
    // What the last screen said stays readable on the restored terminal.
    for (int r = 1; r <= Screen::kRows; ++r) {
      const std::string row = console.screen().rowText(r);
      const std::string_view text = withoutOuterBlanks(row);
      if (!text.empty()) farewell = text;
    }
  } catch (const TerminalUnusable& e) {
    std::cerr << programName(first) << ": " << e.what() << "\n";
    return 2;
  } catch (const StartupError& e) {
    std::cerr << programName(first) << ": " << e.what() << "\n";
    return 2;
  } catch (const TerminalLost&) {
    return 1;
  }
  // KV-TOOL can end at its report of a missing KELVIDA.DTA: the shell hears
  // how to set up a working directory, not the report's last line.
  bool config_there = true;
  try {
    config_there = fs.exists(kConfigFileName);
  } catch (const Failure&) {
    // the working directory itself is gone: nothing to point at
  }
  if (!config_there) {
    std::cerr << programName(first) << ": " << kConfigMissing << "\n";
    return 0;
  }
  if (!farewell.empty()) std::cout << farewell << "\n";
  return 0;
}

}  // namespace kv
