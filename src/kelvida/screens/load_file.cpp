#include "kelvida/screens/load_file.h"

#include "kelvida/screens/file_prompt.h"
#include "kelvida/screens/patient_tables.h"
#include "kelvida/screens/patient_list.h"
#include "kelvida/ui/error_handler.h"
#include "kelvida/ui/kelvida.h"

namespace kv {

void loadPatientFile(Kelvida& k) {
  const std::string name = k.block.entered_file_name;
  const std::string path = k.dataDirectory() + name;
  // Loading the open file again reads it through the handle already held.
  const bool same = k.open_file.isOpen() && name == k.open_file_name;
  RecordFile fresh;
  if (!same) guarded(k, [&] { fresh = k.fs.openRecords(path, false); });
  const RecordFile& file = same ? k.open_file : fresh;

  Console& con = k.con;
  con.newline();
  con.newline();
  con.newline();
  con.print("                       LOADING FILE " + path + "  ");
  NameList names;
  guarded(k, [&] { names = readNames(file); });

  if (!same) k.open_file = std::move(fresh);
  k.open_file_name = name;
  k.selection_text.clear();
  takeNames(k, names);
  listAndSelect(k);
}

void addPatientFile(Kelvida& k) {
  const std::string name = k.block.entered_file_name;
  const bool self = name == k.open_file_name;
  RecordFile second;
  if (!self) guarded(k, [&] { second = k.fs.openRecords(k.dataDirectory() + name, false); });
  const RecordFile& from = self ? k.open_file : second;
  // The open file grows while it is copied to itself: the count is taken
  // before the first record is appended.
  int c = 0;
  guarded(k, [&] { c = from.recordCount(); });

  const int count_before = k.patient_count;
  bool limit = false;
  for (int i = 1; i <= c; ++i) {
    if (k.patient_count >= kPatientLimit) {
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
      k.open_file.write(k.patient_count + 1, wholeRecordCopy(rec));
      k.name_table[k.patient_count + 1].assign(reinterpret_cast<const char*>(rec.data()), 17);
    });
    if (!done || ended) break;
    ++k.patient_count;
  }
  second.close();
  if (limit) {
    patientLimitNotice(k);
    k.selection_count = 0;
  } else if (k.selection_count == count_before) {
    selectAll(k);
  } else {
    k.selection_count = 0;
  }
  listAndSelect(k);
}

void loadFileChoice(Kelvida& k) {
  Console& con = k.con;
  con.cls();
  if (k.patient_count == 0) {
    askFileName(k, "EXISTING");
    confirmFileExists(k, "EXISTING");
    loadPatientFile(k);
    return;
  }
  con.locate(10, 20);
  con.print("FILE " + k.dataDirectory() + k.open_file_name + " CURRENTLY OPEN");
  con.locate(12, 7);
  auto button = [&](const char* label, const char* text) {
    con.color(0, 4);
    con.print(label);
    con.color(7, 0);
    con.print(text);
  };
  con.print("enter ");
  button(" A ", " to add to it, ");
  button(" N ", " for new file, ");
  button(" RETURN ", " for main menu: ");
  const int key = k.kb.readKey();
  if (key >= 32 && key < 127) con.print(std::string(1, static_cast<char>(key)));
  con.newline();
  con.newline();
  con.newline();
  if (key != 'A' && key != 'N') return;
  askFileName(k, "EXISTING");
  confirmFileExists(k, "EXISTING");
  if (key == 'A')
    addPatientFile(k);
  else
    loadPatientFile(k);
}

}  // namespace kv
