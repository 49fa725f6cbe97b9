/*
 * Deletes one patient file chosen at the shared file prompt, after a question that defaults to N,
 * and refuses the file that is open.
 */
#include "base/places.h"
#include "kelvida/screens/file_commands.h"
#include "kelvida/screens/file_prompt.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/journal_writes.h"
#include "kelvida/state/kelvida.h"

namespace kv {

void deletePatientFile(Kelvida& k) {
  Console& con = k.io.con;
  con.cls();
  const std::string name = askExistingFile(k, "UNWANTED");
  con.newline();
  con.print("DELETE FILE " + k.setup.dataDirectory() + name + "? (Y/N) N");
  if (k.io.kb.askYesNo() != 'Y') return;
  guarded(k, [&] {
    // This platform would let an open file go; the open patient file never does.
    if (name == k.patients.name())
      throw Failure(kFileAlreadyOpen, place::kDeleteOpenFile, "file is open: " + name);
    const std::string path = k.setup.dataDirectory() + name;
    // The removal runs inside the journal call. std::nullopt stands where other callers pass the
    // file's new contents, since no contents remain.
    journaledFileChange(k.fs, k.setup.dataDirectory(), journal_action::kDeleteFile, path,
                        std::nullopt, [&] { k.fs.remove(path); });
  });
}

}  // namespace kv
