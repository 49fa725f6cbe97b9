// Menu entry 1: the drive (and directory) of the patient files.
#include "config/data_directory.h"
#include "kvtool/error_report.h"
#include "kvtool/tool.h"

namespace kv {

// Asks until a directory is accepted or the answer is empty; an empty answer leaves both the
// setting and the configuration file alone.
void dataDirectoryScreen(KvTool& tool) {
  Console& c = tool.console;
  c.cls();
  c.locate(10, 1);
  c.print("CURRENT DISK DRIVE\\directory FOR DATA FILES IS:  " + tool.data_directory);
  c.locate(kNoticeRow, 1);
  // Declared outside the loop because the accepted directory is read from it afterwards.
  DirectoryCheck check;
  for (;;) {
    c.printLine("ENTER NEW DRIVE\\directory (eg A:\\BASIC\\), 'RETURN' for main menu: ");
    c.newline();
    const std::string answer = c.inputLine("", true);
    if (answer.empty()) return;
    check = checkDataDirectory(upperCase(answer));
    if (check.verdict == DirectoryVerdict::Accepted) break;
    c.print("\a");
    if (check.verdict == DirectoryVerdict::NotStorable) continue;  // a beep alone
    c.newline();
    c.printLine(check.refusal);
    if (check.empty_line_after) c.newline();
  }
  const std::string& dir = check.directory;
  c.newline();
  c.newline();
  // writeConfig takes its values from `tool`, so the new directory has to be set before the write.
  // The old one is kept here to be put back if the write ends in Restart.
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
