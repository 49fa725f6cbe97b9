#include "kelvida/screens/printing.h"

#include "kelvida/state/error_handler.h"
#include "kelvida/state/kelvida.h"
#include "kelvida/state/keys.h"

namespace kv {

bool printerPreparation(Kelvida& k) {
  Console& con = k.con;
  con.cls();
  con.locate(12, 26);
  con.print("PREPARE PRINTER FOR LISTING");
  con.locate(14, 14);
  con.print("TYPE 'ESC' FOR MAIN MENU, ANY OTHER KEY TO CONTINUE");
  return k.kb.readKey() != key::Esc;
}

PrintJob startPrintJob(Kelvida& k, const char* kind, const char* what, const std::string& file) {
  return PrintJob(k.con, k.config.printer, jobLabel("KELVIDA", kind, what, file));
}

void printItems(Kelvida& k, PrintJob& job, const std::vector<PrintItem>& items) {
  for (const PrintItem& item : items) guarded(k, [&] { job.item(item); });
  commonEndOfPrinting(k, job);
}

void commonEndOfPrinting(Kelvida& k, PrintJob& job) {
  for (PrinterControl c :
       {PrinterControl::MarginCol0, PrinterControl::Bidirectional, PrinterControl::NormalPrint})
    guarded(k, [&] { job.control(c); });
  guarded(k, [&] { job.finish(); });
  // Cleared once the printer has the whole job: while a slow printer or
  // print command takes it, the screen still says what is printing. The
  // job's status line stays on row 25 of the cleared screen.
  k.con.cls();
}

}  // namespace kv
