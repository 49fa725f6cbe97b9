#pragma once
// Reports-menu choice 6: the entry sheets of the selected patients.
#include "kelvida/screens/reports_menu.h"

namespace kv {

struct Kelvida;

// Prints sheet #1 and, when asked for, sheet #2 as one print job, and ends
// with the common end of printing; Esc at the printer preparation prints
// nothing. Both answer the reports menu.
AfterReport entrySheets(Kelvida& k);

}  // namespace kv
