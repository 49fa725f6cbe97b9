/*
 * Switches the session to the other sampling format once the user confirms.
 */
#include "kelvida/screens/file_commands.h"
#include "kelvida/state/kelvida.h"

namespace kv {

void changeSamplingFormat(Kelvida& k) {
  Console& con = k.io.con;
  con.cls();
  con.locate(kNoticeRow, 10);
  if (k.patients.count() > 0) {
    con.print("FILE ");
    con.color(kInverse);
    con.print(k.patients.name());
    con.color(kNormal);
    con.printLine(" WILL BE CLOSED");
  }
  con.newline();
  auto shown = [&](const std::string& text) {
    con.color(kInverse);
    con.print(text);
    con.color(kNormal);
  };
  con.print("CHANGING FORMAT FROM ");
  shown(k.session.format.name);
  con.print(" TO ");
  shown(k.session.format.other_name);
  con.print(", PROCEED? (Y/N) N");
  if (k.io.kb.askYesNo() != 'Y') return;
  // Reached only on Y; any other answer changes nothing. File and entered name go together with
  // the format, because names at the prompt are completed with the current format's extension.
  k.patients.close();
  k.setup.block.entered_file_name.clear();
  k.session.format = other(k.session.format);
}

}  // namespace kv
