#include "kelvida/state/error_handler.h"

#include "kelvida/state/kelvida.h"
#include "text/failure_messages.h"

namespace kv {

Outcome mainErrorHandler(const MainErrorHandler& errors, const Failure& failure) {
  Console& con = errors.io.con;
  Keyboard& kb = errors.io.kb;
  const int n = failure.number;
  // A division by zero drops only its step, silently: output goes on where it was.
  if (n == kDivisionByZero) return Outcome::Next;
  con.newline();
  // A file the program picked itself (TEMP, a lock file, the journal) is named as it is.
  const std::string text = messageWithCause(
      failureMessageOf(Program::Kelvida, failure, errors.entered_file_name), failure.cause);
  if (text.empty()) {
    kb.clearStatusRows();
    con.print(undefinedErrorLine(n, failure.place));
  } else if (failureMayPass(n)) {
    // A drive not ready or a path not found is tried again: the screen says
    // that Esc is the way out.
    con.printLine(text);
    con.printLine("PRESS 'RETURN' TO TRY AGAIN, 'ESC' FOR MAIN MENU ");
  } else {
    con.print(text);
    con.newline();
  }
  if (text.empty() || !failureMayPass(n)) con.print("PRESS 'RETURN'");
  const bool esc = kb.readKey() == key::Esc;
  // Esc is the way back when the drive or path still cannot be found.
  if (failureMayPass(n) && !esc) return Outcome::Retry;
  return Outcome::Menu;
}

}  // namespace kv
