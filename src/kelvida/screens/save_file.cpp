#include "kelvida/screens/save_file.h"

#include <optional>

#include "kelvida/screens/file_prompt.h"
#include "kelvida/screens/load_file.h"
#include "kelvida/screens/patient_list.h"
#include "kelvida/screens/patient_tables.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/journal_writes.h"
#include "kelvida/state/kelvida.h"
#include "text/numtext.h"

namespace kv {

TargetDecision chooseTargetFile(Kelvida& k, bool offer_same_file) {
  Console& con = k.io.con;
  // A new file for data entry: the open one is no longer the current file.
  const std::string current = offer_same_file ? k.patients.name() : std::string();
  for (;;) {
    con.cls();
    con.locate(1, 20);
    con.printLine("CURRENT FILE =  " + k.setup.dataDirectory() + current);
    con.newline();
    const std::string name = takeFileName(k.setup, askFileName(k, "NEW"));
    con.newline();
    if (!current.empty() && name == current) {
      con.newline();
      con.print(plainNumber(k.patients.selectionCount()) + "OF" + plainNumber(k.patients.count()) +
                "RECORDS SELECTED; CURRENT FILE WILL BE OVERWRITTEN; CONTINUE? (Y/N) N");
      if (k.io.kb.askYesNo() == 'Y') return TargetDecision::SameFile;
      continue;
    }
    if (!fileListed(k, name)) return TargetDecision::New;
    con.newline();
    con.newline();
    con.printLine("FILE EXISTS; type 'O' to overwrite, 'A' to add, 'RETURN' to quit");
    for (;;) {
      const int key = k.io.kb.readKey();
      if (key == key::Enter) throw ToMenu{};
      if (key == 'A') return TargetDecision::Add;
      if (key == 'O') {
        con.print("OVERWRITE - ARE YOU SURE? (Y/N) N");
        if (k.io.kb.askYesNo() == 'Y') return TargetDecision::Overwrite;
        throw ToMenu{};
      }
      k.io.kb.errorBeep();  // any other key: the question stands
    }
  }
}

namespace {

// A TEMP left by a failed save holds nothing anyone needs. Only the file
// this save made goes: what stands at the name otherwise (another session's
// TEMP, something planted there) is left alone.
void discard(FileSystem& fs, RecordFile& file, const std::string& name) {
  if (!file.isOpen()) return;
  file.close();
  try {
    fs.remove(name);
  } catch (const Failure&) {}
}

// Writes the selected records as records offset + 1, ... of `out`, up to the
// patient limit.
void writeSelection(ConsoleKeys& io, const PatientFile& patients, const MainErrorHandler& errors,
                    RecordFile& out, int offset) {
  for (int i = 1; i <= patients.selectionCount(); ++i) {
    if (i + offset > kPatientLimit) {
      patientLimitNotice(io);
      return;
    }
    guarded(errors, [&] {
      RecordFile::Record rec{};
      patients.file().read(patients.selected(i), rec);
      out.write(i + offset, wholeRecordCopy(rec));
    });
  }
}

// Copies every record of `target` unchanged into `out`; answers how many.
int copyExisting(FileSystem& fs, const MainErrorHandler& errors, RecordFile& out,
                 const std::string& target) {
  RecordFile from;
  guarded(errors, [&] { from = fs.openRecords(target, false); });
  int count = 0;
  guarded(errors, [&] { count = from.recordCount(); });
  for (int n = 1; n <= count; ++n) {
    guarded(errors, [&] {
      RecordFile::Record rec{};
      from.read(n, rec);
      out.write(n, rec);
    });
  }
  return count;  // `from` closes here, before the rename needs the name free
}

// Renames TEMP over `target` under the error handler, TEMP's lock kept
// throughout, so no other session opens either file in between. A failure
// after the rename took place (its directory sync) is not retried - the
// target is the new file already - but answered, for the caller to report
// once it has caught up with the new file. With `is_open_file` the new file
// becomes the open file's handle without ever being unlocked; otherwise it
// is closed. The rename is the change the user sees: it is journaled as
// `action`.
std::optional<Failure> renameOver(Kelvida& k, RecordFile& out, const std::string& target,
                                  bool is_open_file, std::string_view action) {
  std::optional<Failure> after_rename;
  std::string written;
  guarded(k, [&] { written = k.fs.readAll(out.dosName()); });
  guarded(k, [&] {
    journaledFileChange(k.fs, k.setup.dataDirectory(), action, target, written, [&] {
      try {
        k.fs.renameHeld(out, target);
      } catch (const Failure& f) {
        if (out.dosName() != target) throw;  // nothing replaced
        after_rename = f;
      }
    });
  });
  if (is_open_file) {
    k.patients.releaseFile();
    k.patients.retakeFile(std::move(out));
  } else {
    out.close();
  }
  return after_rename;
}

std::string_view saveAction(TargetDecision decision) {
  switch (decision) {
    case TargetDecision::New: return journal_action::kSaveNew;
    case TargetDecision::Add: return journal_action::kAddFile;
    default: return journal_action::kSaveOver;
  }
}

// Reports a failure that came after the file was replaced; the menu returns
// when the handler says so.
void reportAfterSave(const MainErrorHandler& errors, const Failure& f) {
  if (mainErrorHandler(errors, f) == Outcome::Menu) throw ToMenu{};
}

}  // namespace

void saveSelectedPatients(Kelvida& k) {
  if (k.patients.selectionCount() == 0) {
    refuseNoSelection(k.io);
    return;
  }
  const TargetDecision decision = chooseTargetFile(k, true);
  const bool same = decision == TargetDecision::SameFile;
  const std::string dir = k.setup.dataDirectory();
  const std::string target = dir + k.setup.block.entered_file_name;
  const std::string temp = dir + "TEMP";
  // Every decision writes TEMP and renames it over the target, so a failure
  // leaves the target as it was; adding copies the target's records first.
  // A write-protected target is refused before anything is written.
  if (decision != TargetDecision::New) guarded(k, [&] { k.fs.checkReplaceable(target); });

  RecordFile out;
  std::optional<Failure> after_rename;
  try {
    guarded(k, [&] {
      // Tried again after a failure, TEMP is open already: a second open
      // would find it locked.
      if (!out.isOpen()) out = k.fs.createOwnRecords(temp);
      out.resize(0);
    });
    Console& con = k.io.con;
    for (int i = 0; i < 4; ++i) con.newline();
    con.print("                     WRITING TO FILE " + dir +
              (same ? std::string("TEMP") : k.setup.block.entered_file_name) + "  ");
    const int offset =
        decision == TargetDecision::Add ? copyExisting(k.fs, k.errors, out, target) : 0;
    writeSelection(k.io, k.patients, k.errors, out, offset);
    after_rename = renameOver(k, out, target, same, saveAction(decision));
  } catch (...) {
    discard(k.fs, out, temp);
    throw;
  }
  if (!same) {
    // The open file, the tables and the selection are unchanged.
    if (after_rename) reportAfterSave(k.errors, *after_rename);
    return;
  }
  // The open file now holds the selected patients in selection order: the
  // tables follow it before anything else is reported or shown.
  k.patients.clearSelectionText();
  if (k.patients.isOpen()) {
    try {
      takeNames(k.io, k.patients, readNames(k.patients.file()));
    } catch (const Failure& f) {
      k.patients.close();
      if (!after_rename) after_rename = f;
    }
  }
  if (after_rename) reportAfterSave(k.errors, *after_rename);
  loadPatientFile(k);
}

}  // namespace kv
