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
std::vector<int> selectedRecords(const Kelvida& k) { return k.patients.selectedRecords(); }
// The same records in the sorted order; the selection line stays.
void storeSelectedRecords(Kelvida& k, const std::vector<int>& records) {
  k.patients.select(records, k.patients.selectionText());
}
const std::string& storedName(const Kelvida& k, int record) { return k.patients.nameOf(record); }

PatientRecord readPatient(Kelvida& k, int record) {
  RecordFile::Record bytes{};
  k.patients.file().read(record, bytes);  // beyond the end: zeros, every number 0
  return unpackRecord(bytes.data());
}

// The title (in the colour in force), the 19 variables, the prompt.
void showVariables(Console& con) {
  con.printLine(kTitle);
  con.newline();
  con.newline();
  con.color(5);
  for (const SortVariable& v : kSortVariables) con.printLine(v.line);
  con.color(6);
  con.newline();
}

// Keys once per sort, one record read per position (none for names); a
// key whose computation is dropped (a division by zero) stays 0.
void sortBy(Kelvida& k, int variable) {
  std::vector<int> records = selectedRecords(k);
  std::vector<SortKey> keys(records.size());
  const bool by_name = sortVariable(variable).kind == SortKeyKind::kStoredName;
  for (std::size_t i = 0; i < records.size(); ++i) {
    guarded(k, [&] {
      atPlace(place::kSortKeys, [&] {
        keys[i] = by_name ? sortKey(variable, PatientRecord{}, storedName(k, records[i]))
                          : sortKey(variable, readPatient(k, records[i]), {});
      });
    });
  }
  k.io.kb.clearStatusRows();
  k.io.con.print(kSorting);
  k.io.con.present();
  shellSort(keys, records, sortsByText(variable), [&] {
    k.io.con.print(".");
    k.io.con.present();
  });
  storeSelectedRecords(k, records);
}

}  // namespace

void sortSelectedPatients(Kelvida& k) {
  if (k.patients.selectionCount() == 0) {
    refuseNoSelection(k);
    return;
  }
  Console& con = k.io.con;
  con.color(4);
  con.cls();
  for (;;) {
    showVariables(con);
    const double entry = con.inputNumber(kPrompt, true);
    if (entry == 0) return;
    // Above 19, negative, or a fraction that rounds to 0: listed again below.
    if (const int variable = sortVariableOfEntry(entry); variable != 0) {
      sortBy(k, variable);
      return;
    }
  }
}

}  // namespace kv
