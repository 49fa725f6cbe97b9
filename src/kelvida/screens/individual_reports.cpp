/*
 * Prints a page for each selected patient as a single print job. The data journal is read first to
 * learn which studies were changed after entry, then each record is read from the open file,
 * unpacked and printed with that mark. The user may stop between pages, and the closing steps
 * still run.
 */
#include "kelvida/screens/individual_reports.h"

#include "base/guarded.h"
#include "base/places.h"
#include "kelvida/reports/individual_report.h"
#include "kelvida/screens/printing.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/journal_writes.h"
#include "kelvida/state/kelvida.h"
#include "records/record_journal.h"

#include <algorithm>

namespace kv {

AfterReport individualReports(Kelvida& k) {
  Console& con = k.io.con;
  if (!printerPreparation(k.io)) return AfterReport::ReportsMenu;

  con.cls();
  PrintJob job =
      startPrintJob(k.print, "INDIVIDUAL", "individual reports", k.setup.block.entered_file_name);
  guarded(k, [&] { job.control(PrinterControl::MarginCol5); });
  con.locate(kNoticeRow, 10);
  con.print("PRINTING SINGLE PATIENT REPORTS FOR FILE " + k.setup.dataDirectory() +
            k.setup.block.entered_file_name);

  PageWriter page(job);
  const std::vector<JournalStudy> changed =
      studiesChangedAfterEntry(readDataJournal(k.fs, k.setup.dataDirectory()));
  const int count = k.patients.selectionCount();
  for (int place = 1; place <= count; ++place) {
    // Zeroed anew on each pass, so nothing of the previous patient can carry over.
    RecordFile::Record bytes{};
    guarded(k, [&] { k.patients.file().read(k.patients.selected(place), bytes); });
    const PatientRecord record = unpackRecord(bytes.data());
    const JournalStudy study = studyOf(bytes);
    // Unit number and date must both match, so a change to one study doesn't mark the same
    // patient's studies of other dates.
    const bool was_changed = std::any_of(
        changed.begin(), changed.end(),
        [&](const JournalStudy& s) { return s.unitno == study.unitno && s.date == study.date; });
    // A stored value no whole number holds: the error line names the page.
    guarded(k, [&] {
      atPlace(place::kIndividualPage, [&] {
        printIndividualPage(page, record, k.session.format, k.setup.config.printer, was_changed);
      });
    });
    // No question follows the last page: with 3 selected, they come after pages 1 and 2. Switching
    // the stop off prints the rest without pause and stays in the session.
    if (!k.session.stop_after_each_report || place == count) continue;
    con.newline();
    con.print("ANOTHER REPORT (Y/N) Y");
    if (k.io.kb.askYesNo() == 'N') break;
    con.newline();
    con.print("STOP AFTER EACH REPORT? (Y/N) Y");
    k.session.stop_after_each_report = k.io.kb.askYesNo() != 'N';
  }
  // Undoes the column 5 margin set at the start, also after an early stop.
  guarded(k, [&] { job.control(PrinterControl::MarginCol0); });
  commonEndOfPrinting(k.errors, job);
  return AfterReport::ReportsMenu;
}

}  // namespace kv
