#include "kelvida/screens/entry_sheet_screen.h"

#include <vector>

#include "kelvida/reports/entry_sheets.h"
#include "kelvida/screens/printing.h"
#include "kelvida/screens/selected_patients.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/kelvida.h"
#include "print/page_writer.h"

namespace kv {

namespace {

// Each sheet starts with the screen saying what is printing and the printer
// set to print in one direction, which keeps the rules straight.
void startOfPrinting(Kelvida& k, PrintJob& job) {
  k.io.con.cls();
  k.io.con.locate(12, 10);
  k.io.con.print("PRINTING ENTRY SHEET FOR FILE " + k.setup.dataDirectory() +
                 k.setup.block.entered_file_name);
  guarded(k, [&] { job.control(PrinterControl::Unidirectional); });
}

void printPages(Kelvida& k, PageWriter& out, const std::vector<SheetPage>& pages) {
  for (const SheetPage& page : pages) {
    for (const std::string& line : page) guarded(k, [&] { out.line(line); });
    guarded(k, [&] { out.formFeed(); });
  }
}

bool wantsSheet2(Kelvida& k) {
  k.io.con.cls();
  k.io.con.locate(12, 19);
  k.io.con.print("WOULD YOU LIKE ENTRY SHEET #2? (Y/N) Y");
  return k.io.kb.askYesNo() != 'N';  // the default is yes
}

}  // namespace

AfterReport entrySheets(Kelvida& k) {
  if (!printerPreparation(k.io)) return AfterReport::ReportsMenu;
  // Read before the job starts: a file that fails leaves nothing half printed.
  const std::vector<PatientRecord> patients = readSelectedPatients(k);
  const std::string date = k.session.system_date();

  PrintJob job = startPrintJob(k.print, "SHEETS", "entry sheets", k.setup.block.entered_file_name);
  PageWriter out(job);
  startOfPrinting(k, job);
  guarded(k, [&] { job.control(PrinterControl::MarginCol10); });
  guarded(k, [&] { out.line(); });
  printPages(k, out, entrySheet1(patients, date));

  if (wantsSheet2(k)) {
    // The margin stays where sheet #1 set it.
    startOfPrinting(k, job);
    printPages(k, out,
               entrySheet2(static_cast<int>(patients.size()), k.session.format.order, date));
  }
  commonEndOfPrinting(k.errors, job);
  return AfterReport::ReportsMenu;
}

}  // namespace kv
