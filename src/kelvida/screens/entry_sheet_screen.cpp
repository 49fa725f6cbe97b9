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
void startOfPrinting(Console& con, const MainErrorHandler& errors, const std::string& file,
                     PrintJob& job) {
  con.cls();
  con.locate(kNoticeRow, 10);
  con.print("PRINTING ENTRY SHEET FOR FILE " + file);
  guarded(errors, [&] { job.control(PrinterControl::Unidirectional); });
}

void printPages(const MainErrorHandler& errors, PageWriter& out,
                const std::vector<SheetPage>& pages) {
  for (const SheetPage& page : pages) {
    for (const std::string& line : page) guarded(errors, [&] { out.line(line); });
    guarded(errors, [&] { out.formFeed(); });
  }
}

bool wantsSheet2(ConsoleKeys& io) {
  io.con.cls();
  io.con.locate(kNoticeRow, 19);
  io.con.print("WOULD YOU LIKE ENTRY SHEET #2? (Y/N) Y");
  return io.kb.askYesNo() != 'N';  // the default is yes
}

}  // namespace

AfterReport entrySheets(Kelvida& k) {
  if (!printerPreparation(k.io)) return AfterReport::ReportsMenu;
  // Read before the job starts: a file that fails leaves nothing half printed.
  const std::vector<PatientRecord> patients = readSelectedPatients(k.patients, k.errors);
  const std::string date = k.session.system_date();

  PrintJob job = startPrintJob(k.print, "SHEETS", "entry sheets", k.setup.block.entered_file_name);
  PageWriter out(job);
  const std::string file = k.setup.dataDirectory() + k.setup.block.entered_file_name;
  startOfPrinting(k.io.con, k.errors, file, job);
  guarded(k, [&] { job.control(PrinterControl::MarginCol10); });
  guarded(k, [&] { out.line(); });
  printPages(k.errors, out, entrySheet1(patients, date));

  if (wantsSheet2(k.io)) {
    // The margin stays where sheet #1 set it.
    startOfPrinting(k.io.con, k.errors, file, job);
    printPages(k.errors, out,
               entrySheet2(static_cast<int>(patients.size()), k.session.format.order, date));
  }
  commonEndOfPrinting(k.errors, job);
  return AfterReport::ReportsMenu;
}

}  // namespace kv
