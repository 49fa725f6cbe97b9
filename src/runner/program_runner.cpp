#include "runner/program_runner.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "base/text_helpers.h"
#include "config/config_file.h"
#include "console/console.h"
#include "curses_terminal/terminal_ncurses.h"
#include "kelvida/headless/export_csv.h"
#include "kelvida/headless/history_command.h"
#include "kelvida/headless/import_csv.h"
#include "kelvida/headless/journal_command.h"
#include "kelvida/headless/recalculate.h"
#include "kelvida/shell/main_menu.h"
#include "kvtool/kvtool.h"
#include "platform/dosfs.h"
#include "platform/installed_files.h"
#include "platform/options.h"
#include "platform/printer_spool.h"
#include "platform/process.h"
#include "platform/settings_file.h"
#include "runner/init_command.h"

namespace kv {

namespace {

#ifndef KV_VERSION
#define KV_VERSION "unknown"
#endif

const char* programName(ProgramId program) {
  return program == ProgramId::Kelvida ? "kelvida" : "kv-tool";
}

constexpr const char* kKelvidaExitStatus =
    "exit status:\n"
    "  0  ended normally; --recalculate: every study calculated; --init: every file there\n"
    "  1  the terminal was lost; --recalculate: some studies failed, the others written;\n"
    "     --import-csv: some rows refused or not calculated\n"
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
    text = std::string("usage: kelvida [FILE] [OPTION]...\n") + kRecalculateUsage + kInitUsage +
           kExportCsvUsage + kImportCsvUsage + kHistoryUsage + kJournalUsage;
  } else {
    text = "usage: kv-tool [OPTION]...\n";
  }
  text += optionsHelp(program == ProgramId::Kelvida);
  text += std::string("settings: ") + kSettingsFileName +
          " in the working directory (print-to, print-command, paper, spool; --init\n"
          "  writes one, commented), read while only you or root may write it; the options\n"
          "  above override it\n";
  text += program == ProgramId::Kelvida ? kKelvidaExitStatus : kKvToolExitStatus;
  return text;
}

}  // namespace

namespace {

// KELVIDA refused to start after U: the reason, then back to KV-TOOL, which
// can mend KELVIDA.DTA, with the block it handed over.
Launch backToKvTool(Console& console, const Launch& refused, const std::string& why) {
  console.color(kNormal);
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

namespace {

// A wrong command line: one line naming the fault, status 2.
int usageFault(ProgramId program, const std::string& fault) {
  std::cerr << programName(program) << ": " << fault << "; try --help\n";
  return 2;
}

}  // namespace

int runPrograms(ProgramId first, int argc, char** argv) {
  const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc),
                                            first == ProgramId::Kelvida);
  // Help and version need no terminal, whatever else the line says.
  if (line.help) {
    std::cout << usageText(first);
    return 0;
  }
  if (line.version) {
    std::cout << programName(first) << " " << KV_VERSION << "\n";
    return 0;
  }
  if (!line.fault.empty()) return usageFault(first, line.fault);
  PlatformOptions options;
  try {
    options = platformOptions(line);
  } catch (const Failure& f) {
    return usageFault(first, f.what());
  }
  if (line.command == "--init")
    return runInitCommand(line, installedFilesFolder(runningExecutable()), std::cout, std::cerr);
  if (line.command == "--recalculate") {
    std::setlocale(LC_CTYPE, "");  // the names in the terminal's characters
    return runRecalculateCommand(line, options.drives, std::cout, std::cerr);
  }
  if (line.command == "--export-csv")
    return runExportCsvCommand(line, options.drives, std::cout, std::cerr);
  if (line.command == "--import-csv") {
    std::setlocale(LC_CTYPE, "");  // the names of its lines as --recalculate shows them
    return runImportCsvCommand(line, options.drives, std::cout, std::cerr);
  }
  if (line.command == "--history")
    return runHistoryCommand(line, options.drives, options.rendering.paper, std::cout, std::cerr);
  if (line.command == "--journal")
    return runJournalCommand(line, options.drives, std::cout, std::cerr);
  // The unit's settings under the command line, for the programs only.
  std::vector<std::string> warnings;
  try {
    options = platformOptionsWithSettings(line, std::filesystem::current_path(), warnings);
  } catch (const Failure& f) {
    return usageFault(first, f.what());
  }
  for (const std::string& warning : warnings)
    std::cerr << programName(first) << ": " << warning << "\n";
  FileSystem fs(options.drives);
  SpoolPrinter printer(spoolFolder(options), options.printer_command, nullptr, options.rendering);
  std::string farewell;
  try {
    NcursesTerminal::Options terminal_options;
    terminal_options.before_signal_death = beforeSignalDeath;
    // NO_COLOR set and not empty asks every program for no colours.
    const char* no_color = std::getenv("NO_COLOR");
    terminal_options.monochrome = line.has("--no-color") || (no_color && *no_color);
    NcursesTerminal terminal(terminal_options);
    Console console(terminal, printer);
    runProgramLoop(console, fs, Launch{first, {}, line.names});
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
