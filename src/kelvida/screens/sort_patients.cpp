#include "kelvida/screens/sort_patients.h"

#include <string>
#include <vector>

#include "base/guarded.h"
#include "base/places.h"
#include "kelvida/reports/sort_keys.h"
#include "kelvida/screens/patient_list.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/kelvida.h"

namespace kv {

namespace {

constexpr const char* kTitle = "        LIST OF VARIABLES FOR SORTING";
constexpr const char* kPrompt = "SELECT VARIABLE TO SORT; PRESS 'RETURN' FOR MAIN MENU ";
constexpr const char* kSorting = "                   SORTING ";

// The selection as the sort reads and writes it: the record numbers of
// positions 1 to the selection count, and the stored name of a record.
std::vector<int> selectedRecords(const PatientFile& patients) { return patients.selectedRecords(); }
// The same records in the sorted order; the selection line stays.
void storeSelectedRecords(PatientFile& patients, const std::vector<int>& records) {
  patients.select(records, patients.selectionText());
}
const std::string& storedName(const PatientFile& patients, int record) {
  return patients.nameOf(record);
}

PatientRecord readPatient(const PatientFile& patients, int record) {
  RecordFile::Record bytes{};
  patients.file().read(record, bytes);  // beyond the end: zeros, every number 0
  return unpackRecord(bytes.data());
}

// The title (in the colour in force), the 19 variables, the prompt.
void showVariables(Console& con) {
  con.printLine(kTitle);
  con.newline();
  con.newline();
  con.color(kMagenta);
  for (const SortVariable& v : kSortVariables) con.printLine(v.line);
  con.color(kPromptColour);
  con.newline();
}

// Keys once per sort, one record read per position (none for names); a
// key whose computation is dropped (a division by zero) stays 0.
void sortBy(ConsoleKeys& io, PatientFile& patients, const MainErrorHandler& errors, int variable) {
  std::vector<int> records = selectedRecords(patients);
  std::vector<SortKey> keys(records.size());
  const bool by_name = sortVariable(variable).kind == SortKeyKind::kStoredName;
  for (std::size_t i = 0; i < records.size(); ++i) {
    guarded(errors, [&] {
      atPlace(place::kSortKeys, [&] {
        keys[i] = by_name ? sortKey(variable, PatientRecord{}, storedName(patients, records[i]))
                          : sortKey(variable, readPatient(patients, records[i]), {});
      });
    });
  }
  io.kb.clearStatusRows();
  io.con.print(kSorting);
  io.con.present();
  shellSort(keys, records, sortsByText(variable), [&] {
    io.con.print(".");
    io.con.present();
  });
  storeSelectedRecords(patients, records);
}

}  // namespace

void sortSelectedPatients(Kelvida& k) {
  if (k.patients.selectionCount() == 0) {
    refuseNoSelection(k.io);
    return;
  }
  Console& con = k.io.con;
  con.color(kHeadingColour);
  con.cls();
  for (;;) {
    showVariables(con);
    const double entry = con.inputNumber(kPrompt, true);
    if (entry == 0) return;
    // Above 19, negative, or a fraction that rounds to 0: listed again below.
    if (const int variable = sortVariableOfEntry(entry); variable != 0) {
      sortBy(k.io, k.patients, k.errors, variable);
      return;
    }
  }
}

}  // namespace kv
