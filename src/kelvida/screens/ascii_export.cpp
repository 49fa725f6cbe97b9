#include "kelvida/screens/ascii_export.h"

#include <string>
#include <vector>

#include "base/guarded.h"
#include "base/places.h"
#include "kelvida/reports/export_rows.h"
#include "kelvida/screens/patient_list.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/kelvida.h"
#include "text/numtext.h"

namespace kv {

namespace {

// The selection and the patient file as the export reads them.
std::vector<int> selectedRecords(const PatientFile& patients) { return patients.selectedRecords(); }
PatientRecord readPatient(const PatientFile& patients, int record) {
  RecordFile::Record bytes{};
  patients.file().read(record, bytes);
  return unpackRecord(bytes.data());
}

void boxed(Console& con, const std::string& text) {
  con.color(kInverse);
  con.print(text);
  con.color(kNormal);
}

void showWritten(Console& con, const PatientFile& patients, const std::string& data_directory,
                 const std::string& source, const std::string& export_name) {
  con.color(kNormal);
  con.cls();
  con.locate(8, 1);
  boxed(con, plainNumber(patients.selectionCount()));
  con.print(" OF ");
  boxed(con, plainNumber(patients.count()));
  con.print(" PATIENT RECORDS WRITTEN TO ASCII FILE ");
  boxed(con, export_name);
  con.newline();
  con.print("ON DISK:\\directory ");
  boxed(con, data_directory);
  con.newline();
  con.newline();
  con.printLine("THIS FILE MAY BE ACCESSED BY A WORD PROCESSOR, SPREADSHEET PROGRAM");
  con.printLine("OR OTHER PROGRAMS SUCH AS 'BASIC' OR 'PASCAL' THAT CAN HANDLE ASCII FILES.");
  con.print("IT CANNOT BE LOADED AGAIN BY THIS PROGRAM.  THE ORIGINAL FILE, ");
  boxed(con, source);
  con.newline();
  con.print("REMAINS INTACT ON DISK:\\directory ");
  boxed(con, data_directory);
  con.newline();
  con.newline();
  con.print("PRESS ANY KEY FOR MAIN MENU ");
}

}  // namespace

AfterReport asciiExport(Kelvida& k) {
  Console& con = k.io.con;
  if (k.patients.count() == 0) {
    con.cls();
    con.locate(kNoticeRow, 15);
    con.print("NO PATIENT FILES IN MEMORY, PRESS 'RETURN'");
    k.io.kb.readKey();
    return AfterReport::MainMenu;
  }
  if (k.patients.selectionCount() == 0) {
    refuseNoSelection(k.io);
    return AfterReport::MainMenu;
  }
  // Named after the open file, whose records it holds: the last name typed
  // at a file prompt may be another file (one saved to, or one named for
  // deletion).
  const std::string source = k.patients.name();
  const std::string export_name = exportFileName(source);
  con.cls();
  con.locate(kNoticeRow, 10);
  con.print("DO YOU WISH TO GENERATE AN ASCII FILE FROM ");
  boxed(con, source);
  con.print("? (Y/N) N");
  if (k.io.kb.askYesNo() != 'Y') return AfterReport::ReportsMenu;

  std::string text = exportHeaderRows();
  for (int record : selectedRecords(k.patients)) {
    guarded(k, [&] {
      atPlace(place::kExportRead,
              [&] { text += exportRow(readPatient(k.patients, record), k.session.format.order); });
    });
  }
  // In one piece through a temporary file: a failure leaves the earlier
  // export as it was, never half a file.
  guarded(k, [&] {
    atPlace(place::kExportWrite,
            [&] { k.fs.writeAtomic(k.setup.dataDirectory() + export_name, text); });
  });
  showWritten(k.io.con, k.patients, k.setup.dataDirectory(), source, export_name);
  k.io.kb.readKey();
  return AfterReport::ReportsMenu;
}

}  // namespace kv
