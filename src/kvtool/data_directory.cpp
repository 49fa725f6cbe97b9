// Menu entry 1: the drive (and directory) of the patient files.
#include "config/config_file.h"
#include "kvtool/error_report.h"
#include "kvtool/tool.h"

namespace kv {

namespace {

constexpr const char* kValidDrives = "VALID DISK DRIVES: A - Z";

// What is wrong with a typed drive\directory, or empty when it is usable.
// `dir` gets its stored form (a trailing backslash after a directory).
std::string checkDirectory(const std::string& answer, std::string* dir) {
  if (answer[0] < 'A' || answer[0] > 'Z') return kValidDrives;
  if (answer.size() == 1 || answer[1] != ':') return "PLEASE INCLUDE COLON (:) AFTER DISK DRIVE";
  *dir = answer;
  if (answer.size() > 2) {
    if (answer[2] != '\\') return "PLEASE PRECEDE DIRECTORY NAME WITH (\\)";
    if (answer.back() != '\\') *dir += '\\';
  }
  return {};
}

}  // namespace

void dataDirectoryScreen(KvTool& tool) {
  Console& c = tool.console;
  c.cls();
  c.locate(10, 1);
  c.print("CURRENT DISK DRIVE\\directory FOR DATA FILES IS:  " + tool.data_directory);
  c.locate(12, 1);
  std::string dir;
  for (;;) {
    c.printLine("ENTER NEW DRIVE\\directory (eg A:\\BASIC\\), 'RETURN' for main menu: ");
    c.newline();
    std::string answer = c.inputLine("", true);
    if (answer.empty()) return;
    answer = upperCase(answer);
    if (!storableItem(answer)) {  // KELVIDA.DTA cannot carry it
      c.print("\a");
      continue;
    }
    std::string wrong = checkDirectory(answer, &dir);
    if (wrong.empty()) break;
    c.print("\a");
    c.newline();
    c.printLine(wrong);
    if (wrong != kValidDrives) c.newline();
  }
  c.newline();
  c.newline();
  std::string chosen = tool.data_directory;
  tool.data_directory = dir;
  try {
    writeConfig(tool);
  } catch (const Restart&) {
    tool.data_directory = chosen;  // not on disk, so not chosen
    throw;
  }
  c.printLine("     DEFAULT DISK DRIVE\\directory HAS BEEN CHANGED TO:  " + dir);
  c.newline();
  c.newline();
  c.print("           PRESS ANY KEY FOR MAIN MENU");
  waitKey(tool);
}

}  // namespace kv
