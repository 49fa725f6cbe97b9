#include "kelvida/screens/load_file.h"

#include <optional>
#include <string>
#include <vector>

#include "kelvida/screens/file_prompt.h"
#include "kelvida/screens/patient_list.h"
#include "kelvida/screens/patient_tables.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/journal_writes.h"
#include "kelvida/state/kelvida.h"

namespace kv {

void loadPatientFile(Kelvida& k) {
  const std::string name = k.setup.block.entered_file_name;
  const std::string path = k.setup.dataDirectory() + name;
  // Loading the open file again reads it through the handle already held.
  const bool same = k.patients.isOpen() && name == k.patients.name();
  RecordFile fresh;
  if (!same) guarded(k, [&] { fresh = k.fs.openRecords(path, false); });
  const RecordFile& file = same ? k.patients.file() : fresh;

  Console& con = k.io.con;
  con.newline();
  con.newline();
  con.newline();
  con.print("                       LOADING FILE " + path + "  ");
  NameList names;
  guarded(k, [&] { names = readNames(file); });

  if (same)
    k.patients.replaceNames(names);
  else
    k.patients.open(std::move(fresh), name, names);
  k.patients.clearSelectionText();
  if (names.over_limit) patientLimitNotice(k.io);
  listAndSelect(k);
}

namespace {

std::string bytesOf(const RecordFile::Record& rec) {
  return std::string(reinterpret_cast<const char*>(rec.data()), rec.size());
}

// The file that replaced the open one taken up as its handle, with its
// names; the old handle goes only now, so the file is never without a lock.
void takeReplacement(PatientFile& patients, RecordFile replaced) {
  patients.releaseFile();
  patients.retakeFile(std::move(replaced));
  try {
    patients.replaceNames(readNames(patients.file()));
  } catch (const Failure&) {
    patients.close();  // no tables of a file that cannot be read
    throw;
  }
}

// The open file's records followed by `added`, written as a new file that
// replaces the open one in one step: a failure - or the program killed - on
// the way leaves the open file as it was, never with only part of the
// records added. The new file is locked before it takes the name, so no
// other session opens the file in between.
void appendWhole(Kelvida& k, const std::vector<RecordFile::Record>& added) {
  const std::string path = k.setup.dataDirectory() + k.patients.name();
  std::string image;
  for (int n = 1; n <= k.patients.count(); ++n) {
    guarded(k, [&] {
      RecordFile::Record rec{};
      k.patients.file().read(n, rec);
      image += bytesOf(rec);
    });
  }
  for (const RecordFile::Record& rec : added) image += bytesOf(rec);
  RecordFile replaced;
  std::optional<Failure> after_rename;
  guarded(k, [&] {
    journaledFileChange(k.fs, k.setup.dataDirectory(), journal_action::kMerge, path, image, [&] {
      try {
        k.fs.replaceHeld(path, image, replaced);
      } catch (const Failure& f) {
        if (!replaced.isOpen()) throw;  // nothing replaced
        after_rename = f;               // the new file is in place: not written again
      }
    });
  });
  if (!replaced.isOpen()) return;  // given up: the open file as it was
  takeReplacement(k.patients, std::move(replaced));
  if (after_rename && mainErrorHandler(k.errors, *after_rename) == Outcome::Menu) throw ToMenu{};
}

}  // namespace

void addPatientFile(Kelvida& k) {
  const std::string name = k.setup.block.entered_file_name;
  const bool self = name == k.patients.name();
  RecordFile second;
  if (!self) guarded(k, [&] { second = k.fs.openRecords(k.setup.dataDirectory() + name, false); });
  const RecordFile& from = self ? k.patients.file() : second;
  // The open file grows while it is copied to itself: the count is taken
  // before the first record is appended.
  int c = 0;
  guarded(k, [&] { c = from.recordCount(); });

  const int count_before = k.patients.count();
  const bool all_selected = k.patients.selectionCount() == count_before;
  std::vector<RecordFile::Record> added;
  bool limit = false;
  for (int i = 1; i <= c; ++i) {
    if (count_before + int(added.size()) >= kPatientLimit) {
      limit = true;
      break;
    }
    bool ended = false;
    const bool done = guarded(k, [&] {
      RecordFile::Record rec{};
      if (!from.read(i, rec)) {
        ended = true;
        return;
      }
      added.push_back(wholeRecordCopy(rec));
    });
    if (!done || ended) break;
  }
  second.close();
  if (!added.empty()) appendWhole(k, added);
  if (limit) {
    patientLimitNotice(k.io);
    k.patients.clearSelection();
  } else if (all_selected) {
    k.patients.selectAll();
  } else {
    k.patients.clearSelection();
  }
  listAndSelect(k);
}

void loadFileChoice(Kelvida& k) {
  Console& con = k.io.con;
  con.cls();
  if (k.patients.count() == 0) {
    askExistingFile(k, "EXISTING");
    loadPatientFile(k);
    return;
  }
  con.locate(10, 20);
  con.print("FILE " + k.setup.dataDirectory() + k.patients.name() + " CURRENTLY OPEN");
  con.locate(kNoticeRow, 7);
  const int key = askKeyButtons(
      k.io,
      {{" A ", " to add to it, "}, {" N ", " for new file, "}, {" RETURN ", " for main menu: "}},
      kPlainColour);
  con.newline();
  con.newline();
  if (key != 'A' && key != 'N') return;
  askExistingFile(k, "EXISTING");
  if (key == 'A')
    addPatientFile(k);
  else
    loadPatientFile(k);
}

}  // namespace kv
