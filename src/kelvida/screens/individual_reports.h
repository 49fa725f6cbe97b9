#pragma once
// Reports-menu choice 3: one printed page for each selected patient.
#include "kelvida/screens/reports_menu.h"

namespace kv {

struct Kelvida;

// The printer-preparation screen, then the pages in selection order with
// the questions between them while the stop switch is on, then the common
// end of printing.
AfterReport individualReports(Kelvida& k);

}  // namespace kv
