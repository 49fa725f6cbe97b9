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
  Console& con = k.con;
  con.cls();
  if (name.find(".ABA") != std::string::npos) k.format = postPrePost();
  const NameCheck check = checkFileName(name, k.format);
  switch (check.kind) {
    case NameCheck::Accepted:
      k.block.entered_file_name = check.text;
      confirmFileExists(k, check.text, "EXISTING", true);
      break;
    case NameCheck::AskAgain:
      k.block.entered_file_name.clear();
      con.newline();
      con.printLine(check.text);
      confirmFileExists(k, takeFileName(k, askFileName(k, "EXISTING", true)), "EXISTING", true);
      break;
    case NameCheck::Illegal:
      k.block.entered_file_name.clear();
      mainErrorHandler(k, Failure(kBadFileName, place::kReopenFileName, "bad file name " + name));
      return;
  }
  con.color(7);
  loadPatientFile(k);
}

}  // namespace

void reopenAtStart(Kelvida& k) {
  std::string name = k.block.entered_file_name;
  if (name.empty() && !k.args.empty()) name = k.args.front();
  if (name.empty()) return;
  try {
    reopen(k, upperLetters(name));
  } catch (const ToMenu&) {
  } catch (const Failure& f) {
    mainErrorHandler(k, f);
  }
}

}  // namespace kv
