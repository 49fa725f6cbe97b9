#include "kelvida/screens/file_commands.h"
#include "kelvida/ui/kelvida.h"

namespace kv {

std::string dataDirectoryProblem(const std::string& value) {
  if (value[0] < 'A' || value[0] > 'Z') return "VALID DISK DRIVES: A - Z";
  if (value.size() == 1 || value[1] != ':') return "PLEASE INCLUDE COLON (:) AFTER DISK DRIVE";
  if (value.size() > 2 && value[2] != '\\') return "PLEASE PRECEDE DIRECTORY NAME WITH (\\)";
  return {};
}

void changeDataDirectory(Kelvida& k) {
  Console& con = k.con;
  con.cls();
  con.locate(10, 1);
  con.newline();
  con.print("CURRENT DISK:\\directory  ");
  con.color(0, 7);
  con.print(k.dataDirectory());
  con.newline();
  con.newline();
  con.color(7, 0);
  std::string value;
  for (;;) {
    con.printLine("ENTER NEW DISK DRIVE:\\directory (eg A:\\BASIC), 'RETURN' for main menu");
    con.newline();
    value = k.kb.editField(kLongField, 20, "", k.dataDirectory()).text;
    con.newline();
    con.color(7);
    if (value.empty()) return;
    // KELVIDA.DTA cannot carry a double quote, and the directory reaches it
    // through the utilities: refused with a beep, the prompt again.
    if (value.find('"') != std::string::npos) {
      k.kb.errorBeep();
      continue;
    }
    const std::string problem = dataDirectoryProblem(value);
    if (problem.empty()) break;
    con.print("\a");
    con.newline();
    con.printLine(problem);
    if (problem != "VALID DISK DRIVES: A - Z") con.newline();
  }
  if (value.size() > 2 && value.back() != '\\') value += '\\';

  const bool had_patients = k.patients.count() > 0;
  const std::string old_file = k.dataDirectory() + k.patients.name();
  k.patients.close();
  if (had_patients) {
    con.printLine("FILE " + old_file + " CLOSED; INSERT NEW DISK IF NECESSARY");
    con.newline();
  }
  k.block.data_directory = value;
  k.block.entered_file_name.clear();
}

}  // namespace kv
