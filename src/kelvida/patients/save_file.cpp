#include "kelvida/patients/save_file.h"

#include "console/numtext.h"
#include "kelvida/patients/file_prompt.h"
#include "kelvida/patients/load_file.h"
#include "kelvida/patients/patient_tables.h"
#include "kelvida/reports/patient_list.h"
#include "kelvida/shell/error_handler.h"
#include "kelvida/shell/kelvida.h"

namespace kv {

TargetDecision chooseTargetFile(Kelvida& k, bool offer_same_file) {
  Console& con = k.con;
  for (;;) {
    con.cls();
    con.locate(1, 20);
    con.printLine("CURRENT FILE =  " + k.dataDirectory() + k.open_file_name);
    con.newline();
    askFileName(k, "NEW");
    con.newline();
    const std::string& name = k.block.entered_file_name;
    if (offer_same_file && !k.open_file_name.empty() && name == k.open_file_name) {
      con.newline();
      con.print(plainNumber(k.selection_count) + "OF" + plainNumber(k.patient_count) +
                "RECORDS SELECTED; CURRENT FILE WILL BE OVERWRITTEN; CONTINUE? (Y/N) N");
      if (k.kb.askYesNo() == 'Y') return TargetDecision::SameFile;
      continue;
    }
    if (!fileListed(k)) return TargetDecision::New;
    con.newline();
    con.newline();
    con.printLine("FILE EXISTS; type 'O' to overwrite, 'A' to add, 'RETURN' to quit");
    for (;;) {
      const int key = k.kb.readKey();
      if (key == key::Enter) throw ToMenu{};
      if (key == 'A') return TargetDecision::Add;
      if (key == 'O') {
        con.print("OVERWRITE - ARE YOU SURE? (Y/N) N");
        if (k.kb.askYesNo() == 'Y') return TargetDecision::Overwrite;
        throw ToMenu{};
      }
      k.kb.errorBeep();  // any other key: the question stands
    }
  }
}

namespace {

// A TEMP left by a failed save holds nothing anyone needs.
void discard(Kelvida& k, RecordFile& file, const std::string& name) {
  file.close();
  try {
    k.fs.remove(name);
  } catch (const Failure&) {
  }
}

// Writes the selected records as records offset + 1, ... of `out`, up to the
// patient limit.
void writeSelection(Kelvida& k, RecordFile& out, int offset) {
  for (int i = 1; i <= k.selection_count; ++i) {
    if (i + offset > kPatientLimit) {
      patientLimitNotice(k, true);
      return;
    }
    guarded(k, [&] {
      RecordFile::Record rec{};
      k.open_file.read(k.selection_order[i], rec);
      out.write(i + offset, wholeRecordCopy(rec));
    });
  }
}

// The open file is replaced by TEMP. Its handle is closed for the rename
// (a file held open cannot be renamed over) and taken up again when the
// rename fails, so the program keeps the file it had.
void replaceOpenFile(Kelvida& k, const std::string& temp) {
  const std::string path = k.dataDirectory() + k.open_file_name;
  guarded(k, [&] {
    k.open_file.close();
    try {
      k.fs.rename(temp, path);
    } catch (const Failure&) {
      try {
        k.open_file = k.fs.openRecords(path, false);
      } catch (const Failure&) {
        k.closePatientFile();
      }
      throw;
    }
  });
}

}  // namespace

void saveSelectedPatients(Kelvida& k) {
  if (k.selection_count == 0) {
    refuseNoSelection(k);
    return;
  }
  const TargetDecision decision = chooseTargetFile(k, true);
  const std::string dir = k.dataDirectory();
  const std::string target = dir + k.block.entered_file_name;
  const std::string temp = dir + "TEMP";
  const bool via_temp = decision != TargetDecision::Add;

  RecordFile out;
  try {
    guarded(k, [&] {
      out = k.fs.openRecords(via_temp ? temp : target, true);
      if (via_temp) out.resize(0);
    });
    Console& con = k.con;
    for (int i = 0; i < 4; ++i) con.newline();
    con.print("                     WRITING TO FILE " + dir +
              (decision == TargetDecision::SameFile ? std::string("TEMP")
                                                    : k.block.entered_file_name) +
              "  ");
    int offset = 0;
    if (decision == TargetDecision::Add) guarded(k, [&] { offset = out.recordCount(); });
    writeSelection(k, out, offset);
    out.close();
    if (!via_temp) return;
    if (decision == TargetDecision::SameFile) {
      replaceOpenFile(k, temp);
    } else {
      guarded(k, [&] { k.fs.rename(temp, target); });
      return;
    }
  } catch (...) {
    if (via_temp) discard(k, out, temp);
    throw;
  }
  // The file now holds the selected patients in selection order.
  k.block.entered_file_name = k.open_file_name;
  k.closePatientFile();
  loadPatientFile(k);
}

}  // namespace kv
