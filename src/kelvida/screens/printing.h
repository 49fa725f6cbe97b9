#pragma once
// What every printed report of the main program shares: the screen that
// lets the user ready the printer, and the common end of printing that
// puts the printer back into its normal state.
#include <vector>

#include "print/print_job.h"

namespace kv {

struct ConsoleKeys;
struct MainErrorHandler;
struct PrintDestination;

// "PREPARE PRINTER FOR LISTING": true when the user lets printing go ahead,
// false for Esc (nothing is printed; the caller shows the reports menu).
bool printerPreparation(ConsoleKeys& io);

// A print job with the printer record of the configuration, named for what
// it prints (`kind`, a word such as INDIVIDUAL; `what`, "individual
// reports") and the file it prints from.
PrintJob startPrintJob(const PrintDestination& to, const char* kind, const char* what,
                       const std::string& file);

// The items of a print job, each a step of its own under the error handler
// so a failure never sends what was already printed twice, then the common
// end of printing.
void printItems(const MainErrorHandler& errors, PrintJob& job, const std::vector<PrintItem>& items);

// The common end of printing: MarginCol0, Bidirectional and NormalPrint
// sent in that order, the job ended, then the screen cleared. The caller
// returns to the reports menu. A printer failure goes to the error handler.
void commonEndOfPrinting(const MainErrorHandler& errors, PrintJob& job);

}  // namespace kv
