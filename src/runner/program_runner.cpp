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
    "       kv-tool [--drive X=PATH]... [--printer-command CMD] [--spool DIR]\n";

}  // namespace

void runProgramLoop(Console& console, FileSystem& fs, Launch first) {
  NextProgram next = std::move(first);
  while (next) {
    Launch launch = std::move(*next);
    if (launch.program == ProgramId::Kelvida)
      next = runKelvida(console, fs, launch);
    else
      next = runKvTool(console, fs, launch.block);
  }
}

int runPrograms(ProgramId first, int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  PlatformOptions options;
  try {
    options = parsePlatformOptions(args);
  } catch (const Failure&) {
    std::cerr << kUsage << kRecalculateUsage;
    return 2;
  }
  if (first == ProgramId::Kelvida &&
      std::find(args.begin(), args.end(), "--recalculate") != args.end())
    return runRecalculateCommand(args, options.drives, std::cout, std::cerr);
  for (const auto& a : args) {
    if (a.rfind("--", 0) == 0 || (first == ProgramId::KvTool) || args.size() > 1) {
      std::cerr << kUsage << kRecalculateUsage;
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
