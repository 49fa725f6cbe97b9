/*
 * Asks for a new data directory until one is accepted; an empty answer returns with the setup and
 * the open patient file untouched. Once accepted, the patient file is closed before the setup
 * block takes the new directory.
 */
#include "kelvida/screens/file_commands.h"

#include "config/data_directory.h"
#include "kelvida/state/kelvida.h"

namespace kv {

void changeDataDirectory(Kelvida& k) {
  Console& con = k.io.con;
  con.cls();
  con.locate(10, 1);
  con.newline();
  con.print("CURRENT DISK:\\directory  ");
  con.color(kInverse);
  con.print(k.setup.dataDirectory());
  con.newline();
  con.newline();
  con.color(kNormal);
  DirectoryCheck check;
  for (;;) {
    con.printLine("ENTER NEW DISK DRIVE:\\directory (eg A:\\BASIC), 'RETURN' for main menu");
    con.newline();
    const std::string typed = k.io.kb.editField(kLongField, 20, "", k.setup.dataDirectory()).text;
    con.newline();
    con.color(kPlainColour);
    if (typed.empty()) return;
    check = checkDataDirectory(typed);
    if (check.verdict == DirectoryVerdict::Accepted) break;
    // KELVIDA.DTA cannot carry a double quote, and the directory reaches it
    // through the utilities: refused with a beep, the prompt again.
    if (check.verdict == DirectoryVerdict::NotStorable) {
      k.io.kb.errorBeep();
      continue;
    }
    // Every other refusal prints its own reason, then the loop asks again.
    con.print("\a");
    con.newline();
    con.printLine(check.refusal);
    if (check.empty_line_after) con.newline();
  }

  // Count and path are taken before the close and the directory change, so the notice names the
  // file under its old directory.
  const bool had_patients = k.patients.count() > 0;
  const std::string old_file = k.setup.dataDirectory() + k.patients.name();
  k.patients.close();
  if (had_patients) {
    con.printLine("FILE " + old_file + " CLOSED; INSERT NEW DISK IF NECESSARY");
    con.newline();
  }
  k.setup.block.data_directory = check.directory;
  // A file name entered under the old directory is not carried over to the new one.
  k.setup.block.entered_file_name.clear();
}

}  // namespace kv
