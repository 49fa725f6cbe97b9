#include "kelvida/screens/file_commands.h"
#include "kelvida/state/kelvida.h"

namespace kv {

void changeSamplingFormat(Kelvida& k) {
  Console& con = k.con;
  con.cls();
  con.locate(12, 10);
  if (k.patients.count() > 0) {
    con.print("FILE ");
    con.color(0, 7);
    con.print(k.patients.name());
    con.color(7, 0);
    con.printLine(" WILL BE CLOSED");
  }
  con.newline();
  auto shown = [&](const std::string& text) {
    con.color(0, 7);
    con.print(text);
    con.color(7, 0);
  };
  con.print("CHANGING FORMAT FROM ");
  shown(k.format.name);
  con.print(" TO ");
  shown(k.format.other_name);
  con.print(", PROCEED? (Y/N) N");
  if (k.kb.askYesNo() != 'Y') return;
  k.patients.close();
  k.block.entered_file_name.clear();
  k.format = other(k.format);
}

}  // namespace kv
