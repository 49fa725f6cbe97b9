/*
 * Turns the number of a failure into a message on the console and tells the caller how to go on. A
 * division by zero returns Next before anything is drawn. The other failures start a new line,
 * print their text and wait for one key, then return Menu, or Retry where the user may have put
 * the cause right in the meantime.
 */
#include "kelvida/ui/error_handler.h"

#include "text/numtext.h"
#include "kelvida/ui/kelvida.h"

namespace kv {

Outcome mainErrorHandler(Kelvida& k, const Failure& failure) {
  Console& con = k.con;
  const int n = failure.number;
  // A division by zero drops only its step, silently: output goes on where it was.
  if (n == kDivisionByZero) return Outcome::Next;
  con.newline();
  // Whatever key comes back leads to the menu, not just Return. `same_line` keeps the prompt on
  // the row of the text before it.
  auto menuAfterKey = [&](bool same_line) {
    if (!same_line) con.newline();
    con.print("PRESS 'RETURN'");
    k.kb.readKey();
    return Outcome::Menu;
  };
  auto message = [&](const std::string& text) {
    con.print(text);
    return menuAfterKey(false);
  };
  switch (n) {
    case kFileNotFound:
      return message("FILE '" + k.block.entered_file_name + "' NOT FOUND");
    case kDiskFull:
      return message("DISK FULL");
    case kFileAlreadyOpen:
      return message("FILE '" + k.block.entered_file_name + "' IS CURRENTLY OPEN");
    case kBadFileName:
      return message("ILLEGAL FILE NAME");
    case kTooManyFiles:
      return message("DIRECTORY FULL");
    case kDeviceUnavailable:
    case kDeviceTimeout:
    case kDeviceFault:
      return message("PRINTER NOT READY");
    case kPermissionDenied:
      return message("DISK OR FILE IS WRITE PROTECTED");
    // Every key but Esc retries, so the drive can be made ready during the wait.
    case kDiskNotReady: {
      con.printLine("DISK DRIVE NOT READY");
      con.printLine("PRESS 'RETURN' TO TRY AGAIN, 'ESC' FOR MAIN MENU ");
      return k.kb.readKey() == key::Esc ? Outcome::Menu : Outcome::Retry;
    }
    case kPathFileAccess:
      return message("PATH/FILE ACCESS ERROR");
    case kPathNotFound: {
      // Esc is the way back when the path still cannot be found.
      con.printLine("PATH NOT FOUND");
      con.print("PRESS 'RETURN'");
      return k.kb.readKey() == key::Esc ? Outcome::Menu : Outcome::Retry;
    }
    case kSubscript:
    case kStringTooLong:
      return message("EXCEEDED MAXIMUM # OF PATIENTS");
    default:
      // This also puts the cursor at the start of the upper status row, so message and prompt
      // share that row.
      k.kb.clearStatusRows();
      con.print("   UNDEFINED ERROR (" + plainNumber(n) + ") IN LINE " + plainNumber(failure.place) +
                ", ");
      return menuAfterKey(true);
  }
}

}  // namespace kv
