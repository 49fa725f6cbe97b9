/*
 * Produces the two summary reports of the selected patients. Both load the studies through
 * readSelectedPatients and hand a finished printout to one shared helper, which opens the job,
 * prints the items and leads back to the reports menu. The short report appears on the screen
 * first and is printed only on request; the complete one goes to the printer once its title is
 * entered.
 */
#include "kelvida/screens/summary_screens.h"

#include <string>
#include <vector>

#include "kelvida/reports/summary_reports.h"
#include "kelvida/screens/printing.h"
#include "kelvida/screens/selected_patients.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/kelvida.h"

namespace kv {

namespace {

// "PRINTING ... " and the file at row 12, column 10 of a cleared screen.
void printingNotice(Console& con, const Setup& setup, const char* what) {
  con.cls();
  con.locate(kNoticeRow, 10);
  con.print(std::string(what) + setup.dataDirectory());
  con.printStored(setup.block.entered_file_name);
}

// One print job of the file's selection.
AfterReport print(Kelvida& k, const char* kind, const char* what, const Printout& items) {
  PrintJob job = startPrintJob(k.print, kind, what, k.setup.block.entered_file_name);
  printItems(k.errors, job, items);
  return AfterReport::ReportsMenu;
}

}  // namespace

AfterReport shortSummary(Kelvida& k) {
  Console& con = k.io.con;
  // Read once, with the date: the screen and the printed copy are built from the same values and
  // cannot differ in their data.
  const std::vector<PatientRecord> patients = readSelectedPatients(k.patients, k.errors);
  const std::string date = k.session.system_date();
  con.cls();
  for (const std::string& row : shortSummaryHeading(ShortSummaryCopy::Screen, date))
    con.printLine(row);
  for (const PatientRecord& r : patients) {
    // Stored text shows as its glyphs, never as a line end.
    con.printStored(shortSummaryRow(ShortSummaryCopy::Screen, r));
    con.newline();
  }
  const std::string note = summaryFootnote(patients);
  if (!note.empty()) {
    con.newline();
    con.printLine(note);
  }
  con.newline();
  con.print("HARDCOPY? (Y/N) N");
  // Any answer but 'Y' counts as the N shown in the prompt.
  if (k.io.kb.askYesNo() != 'Y') return AfterReport::ReportsMenu;
  printingNotice(k.io.con, k.setup, "PRINTING SHORT REPORT OF FILE ");
  return print(k, "SHORT", "short summary report", shortSummaryPrintout(patients, date));
}

AfterReport completeSummary(Kelvida& k) {
  Console& con = k.io.con;
  con.cls();
  con.locate(kNoticeRow, 10);
  // Asked before the notice, which clears the screen and would wipe the question.
  const std::string title = con.inputLine("ENTER TITLE OF REPORT: ");
  printingNotice(k.io.con, k.setup, "PRINTING COMPLETE REPORT FOR FILE ");
  const std::vector<PatientRecord> patients = readSelectedPatients(k.patients, k.errors);
  return print(
      k, "COMPLETE", "complete summary report",
      completeSummaryPrintout(patients, k.session.format.order, title, k.session.system_date()));
}

}  // namespace kv
