#include "kelvida/screens/history_screen.h"

#include <algorithm>

#include "base/text_helpers.h"
#include "kelvida/reports/patient_history.h"
#include "kelvida/screens/printing.h"
#include "kelvida/screens/selected_patients.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/kelvida.h"
#include "kelvida/state/keys.h"
#include "records/summary_file.h"
#include "text/failure_messages.h"

namespace kv {

PatientHistory selectedPatientHistory(const FileSystem& fs, const Setup& setup,
                                      const SamplingFormat& format, const PatientRecord& study) {
  PatientHistory h;
  h.name = study.name;
  h.unitno = study.unitno;
  const std::string file = setup.dataDirectory() + individualFileName(study.name, format);
  const std::string shown = printable(file);
  std::string image;
  bool found = false;
  try {
    found = fs.exists(file);
    // The individual file's name is one the program picks: a link, FIFO
    // or device standing there is not read through.
    fs.checkOwnName(file);
    if (found) image = fs.readAll(file);
  } catch (const Failure& f) {
    h.notes.push_back(shown + ": cannot be read " + failureInWords(f, shown));
    found = false;
  }
  if (found) {
    const FileStudies read = readStudies(image, shown);
    h.notes.insert(h.notes.end(), read.problems.begin(), read.problems.end());
    int others = 0;
    for (const PatientRecord& r : read.records) {
      // Names that give the same file name share it; their studies part by
      // unit number, as the summary does.
      if (r.unitno != study.unitno) {
        ++others;
        continue;
      }
      addStudy(h, r, format.order);
    }
    if (others > 0)
      h.notes.push_back(shown + ": " + std::to_string(others) +
                        (others == 1 ? " study" : " studies") +
                        " of another patient (unit numbers differ) left out");
    h.files.push_back(shown);
  }
  addStudy(h, study, format.order);  // the open file's copy stands
  orderByDate(h);
  h.files.push_back(printable(setup.dataDirectory() + setup.block.entered_file_name));
  return h;
}

AfterReport patientHistory(Kelvida& k) {
  Console& con = k.io.con;
  if (!printerPreparation(k.io)) return AfterReport::ReportsMenu;
  con.cls();
  con.printLine("PATIENT HISTORY FROM FILE " + k.setup.dataDirectory() +
                k.setup.block.entered_file_name);
  con.newline();
  std::vector<PatientHistory> patients;
  bool trouble = false;
  for (const PatientRecord& study : readSelectedPatients(k.patients, k.errors)) {
    PatientHistory h = selectedPatientHistory(k.fs, k.setup, k.session.format, study);
    con.printStored(study.name);
    con.printLine(" " + std::to_string(h.studies.size()) +
                  (h.studies.size() == 1 ? " study" : " studies"));
    for (const std::string& note : h.notes) con.printLine("  " + note.substr(0, 78));
    trouble = trouble || !h.notes.empty();
    patients.push_back(std::move(h));
  }
  if (trouble) {
    // What went wrong stays readable until the user has seen it; the
    // pages name it too.
    con.newline();
    con.print("TROUBLE WITH FILES AS SHOWN; PRESS ANY KEY TO PRINT ");
    k.io.kb.readKey();
  }
  PrintJob job =
      startPrintJob(k.print, "HISTORY", "patient history", k.setup.block.entered_file_name);
  const Printout items = historyPrintout(patients, k.session.system_date(), job.draws());
  printItems(k.errors, job, items);
  return AfterReport::ReportsMenu;
}

}  // namespace kv
