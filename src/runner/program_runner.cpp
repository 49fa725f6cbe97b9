#include "runner/program_runner.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "console/console.h"
#include "console/terminal_ncurses.h"
#include "kelvida/recalc/recalculate.h"
#include "kelvida/shell/main_menu.h"
#include "kvtool/kvtool.h"
#include "platform/dosfs.h"
#include "platform/options.h"
#include "platform/printer_spool.h"

namespace kv {

namespace {

const char* kUsage =
    "usage: kelvida [FILE] [--drive X=PATH]... [--printer-command CMD] [--spool DIR]\n"
    "       kelvida --recalculate FILE [--derive-targets] [--drive X=PATH]...\n"
    "       kv-tool [--drive X=PATH]... [--printer-command CMD] [--spool DIR]\n";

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
  } catch (const Failure&) {
    std::cerr << kUsage;
    return 2;
  }
  if (first == ProgramId::Kelvida &&
      std::find(args.begin(), args.end(), "--recalculate") != args.end()) {
    RecalculateOptions recalc;
    bool usage = false;
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i] == "--recalculate" && i + 1 < args.size() && recalc.file.empty())
        recalc.file = args[++i];
      else if (args[i] == "--derive-targets")
        recalc.derive_targets = true;
      else
        usage = true;
    }
    if (usage || recalc.file.empty()) {
      std::cerr << kUsage;
      return 2;
    }
    FileSystem fs(options.drives);
    return recalculatePatientFile(fs, recalc, std::cout, std::cerr);
  }
  for (const auto& a : args) {
    if (a.rfind("--", 0) == 0 || (first == ProgramId::KvTool) || args.size() > 1) {
      std::cerr << kUsage;
      return 2;
    }
  }
  FileSystem fs(options.drives);
  SpoolPrinter printer(spoolFolder(options), options.printer_command);
  std::string farewell;
  try {
    NcursesTerminal terminal;
    Console console(terminal, printer);
    runProgramLoop(console, fs, Launch{first, {}, args});
    // What the last screen said stays readable on the restored terminal.
    for (int r = 1; r <= Screen::kRows; ++r) {
      std::string row = console.screen().rowText(r);
      auto end = row.find_last_not_of(' ');
      if (end == std::string::npos) continue;
      auto start = row.find_first_not_of(' ');
      farewell = row.substr(start, end - start + 1);
    }
  } catch (const StartupError& e) {
    std::cerr << "kelvida: " << e.what() << "\n";
    return 2;
  } catch (const TerminalLost&) {
    return 1;
  }
  if (!farewell.empty()) std::cout << farewell << "\n";
  return 0;
}

}  // namespace kv
