/*
 * Reopens a patient file at program start. reopenAtStart picks the name and catches what goes
 * wrong; reopen checks the name, asks for another if needed, confirms that the file exists and
 * then loads it.
 */
#include "kelvida/screens/reopen_file.h"

#include "base/places.h"
#include "base/text_helpers.h"
#include "kelvida/screens/file_prompt.h"
#include "kelvida/screens/load_file.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/kelvida.h"

namespace kv {

namespace {

void reopen(Kelvida& k, std::string name) {
  Console& con = k.io.con;
  con.cls();
  // Set before the check, because checkFileName judges the name by the session's format.
  if (name.find(".ABA") != std::string::npos) k.session.format = postPrePost();
  const NameCheck check = checkFileName(name, k.session.format);
  switch (check.kind) {
    case NameCheck::Accepted:
      k.setup.block.entered_file_name = check.text;
      confirmFileExists(k, check.text, "EXISTING", true);
      break;
    case NameCheck::AskAgain:
      k.setup.block.entered_file_name.clear();
      con.newline();
      con.printLine(check.text);
      confirmFileExists(k, takeFileName(k.setup, askFileName(k, "EXISTING", true)), "EXISTING",
                        true);
      break;
    case NameCheck::Illegal:
      // The rejected name is dropped from the setup block, and the return skips the load.
      k.setup.block.entered_file_name.clear();
      mainErrorHandler(k.errors,
                       Failure(kBadFileName, place::kReopenFileName, "bad file name " + name));
      return;
  }
  con.color(kPlainColour);
  loadPatientFile(k);
}

}  // namespace

void reopenAtStart(Kelvida& k) {
  // The stored name wins over the command line; with neither, nothing is opened.
  std::string name = k.setup.block.entered_file_name;
  if (name.empty() && !k.session.args.empty()) name = k.session.args.front();
  if (name.empty()) return;
  try {
    // Upper case first, so that ".aba" is also found by the ".ABA" test.
    reopen(k, upperLetters(name));
  } catch (const ToMenu&) {
  } catch (const Failure& f) {
    mainErrorHandler(k.errors, f);
  }
}

}  // namespace kv
