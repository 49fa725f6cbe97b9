#include "kelvida/screens/printing.h"

#include "kelvida/state/error_handler.h"
#include "kelvida/state/kelvida.h"
#include "kelvida/state/keys.h"

namespace kv {

bool printerPreparation(ConsoleKeys& io) {
  Console& con = io.con;
  con.cls();
  con.locate(kNoticeRow, 26);
  con.print("PREPARE PRINTER FOR LISTING");
  con.locate(14, 14);
  con.print("TYPE 'ESC' FOR MAIN MENU, ANY OTHER KEY TO CONTINUE");
  return io.kb.readKey() != key::Esc;
}

PrintJob startPrintJob(const PrintDestination& to, const char* kind, const char* what,
                       const std::string& file) {
  return PrintJob(to.con, to.printer, jobLabel("KELVIDA", kind, what, file));
}

void printItems(const MainErrorHandler& errors, PrintJob& job,
                const std::vector<PrintItem>& items) {
  for (const PrintItem& item : items) guarded(errors, [&] { job.item(item); });
  commonEndOfPrinting(errors, job);
}

void commonEndOfPrinting(const MainErrorHandler& errors, PrintJob& job) {
  for (PrinterControl c :
       {PrinterControl::MarginCol0, PrinterControl::Bidirectional, PrinterControl::NormalPrint})
    guarded(errors, [&] { job.control(c); });
  guarded(errors, [&] { job.finish(); });
  // Cleared once the printer has the whole job: while a slow printer or
  // print command takes it, the screen still says what is printing. The
  // job's status line stays on row 25 of the cleared screen.
  errors.io.con.cls();
}

}  // namespace kv
