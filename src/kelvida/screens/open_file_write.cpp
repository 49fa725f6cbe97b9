/*
 * Writes a study record through a caller-supplied write step, first checking that the open file
 * still lies under its name. If it does, the write goes straight to the caller's record number.
 * Otherwise the user's consent leads to a reopen, a search for the study's place and only then the
 * write, so the record number is judged against the new file's count.
 */
#include "kelvida/screens/open_file_write.h"

#include <algorithm>
#include <vector>

#include "base/guarded.h"
#include "kelvida/screens/patient_tables.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/kelvida.h"
#include "records/patient_file.h"
#include "records/record_fields.h"
#include "text/numtext.h"

namespace kv {

namespace {

bool sameField(const RecordFile::Record& a, const RecordFile::Record& b, const char* field) {
  const RecordField& f = recordField(field);
  return std::equal(a.begin() + f.offset, a.begin() + f.offset + f.width, b.begin() + f.offset);
}

// The open file taken up as it now lies under its name, its names read
// again; the selection keeps the records the file still holds.
bool reopenAsItIsNow(PatientFile& patients, FileSystem& fs, const MainErrorHandler& errors) {
  const std::vector<int> selected = patients.selectedRecords();
  const std::string text = patients.selectionText();
  const std::string dos_name = patients.file().dosName();
  const bool opened = guarded(errors, [&] {
    RecordFile now = fs.openRecords(dos_name, false);
    const NameList names = readNames(now);
    // Reached only once the file is open and its names are read; a failure in either step leaves
    // the old file and selection in use.
    patients.open(std::move(now), patients.name(), names);
  });
  if (!opened) return false;
  std::vector<int> kept;
  // With records 2, 5 and 9 selected and 6 now on file, 2 and 5 stay.
  for (int r : selected)
    if (r <= patients.count()) kept.push_back(r);
  patients.select(kept, text);
  return true;
}

void tellAndWait(ConsoleKeys& io, const std::string& text) {
  io.con.locate(kUpperStatusRow, 1);
  io.con.print(text);
  io.kb.readKey();
  io.kb.clearStatusRows();
}

}  // namespace

bool writeIntoOpenFile(Kelvida& k, int& record, const RecordFile::Record& bytes,
                       const std::function<void(int record)>& write_at) {
  auto write = [&](int at) { return guarded(k, [&] { write_at(at); }); };
  bool in_place = false;
  // A check that itself fails ends here, without the question about a replaced file.
  if (!guarded(k, [&] { in_place = k.patients.file().stillAtItsName(); })) return false;
  if (in_place) return write(record);

  const std::string file = k.patients.file().dosName();
  k.io.kb.clearStatusRows();
  k.io.con.locate(23, 1);
  k.io.con.print("FILE " + file + " WAS REPLACED: WRITE THIS STUDY INTO IT AS IT IS NOW? (Y/N) N");
  if (k.io.kb.askYesNo() != 'Y') {
    tellAndWait(k.io, "NOTHING WRITTEN: THIS STUDY IS NOT IN " + file + ", PRESS 'RETURN'");
    return false;
  }
  if (!reopenAsItIsNow(k.patients, k.fs, k.errors)) return false;
  // Appending is the default, kept also when the read below fails: record 5 of a file now holding
  // 3 goes to 4.
  int at = k.patients.count() + 1;
  if (record <= k.patients.count()) {
    RecordFile::Record there{};
    if (guarded(k, [&] { k.patients.file().read(record, there); }) &&
        sameField(there, bytes, "Unitno") && sameField(there, bytes, "Date"))
      at = record;
  }
  if (at > kPatientLimit) {
    patientLimitNotice(k.io);
    return false;
  }
  if (!write(at)) return false;
  // Set only after a successful write, so a failed one leaves the caller's number as it was,
  // though the file is already reopened.
  record = at;
  tellAndWait(k.io,
              "STUDY WRITTEN AS RECORD" + plainNumber(at) + "OF " + file + ", PRESS 'RETURN'");
  return true;
}

}  // namespace kv
