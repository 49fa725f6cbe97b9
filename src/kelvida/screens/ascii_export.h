#pragma once
// Reports-menu choice 7: the selected patients written to a comma-separated
// text file NAME.ASC beside the open patient file, for spreadsheets and
// other programs. The program never reads it back; the patient file is
// left untouched.
#include "kelvida/screens/reports_menu.h"

namespace kv {

struct Kelvida;

// The question, the file written in one piece (a failure leaves an earlier
// export as it was), the result screen and its key. A failure that returns
// to the main menu unwinds as ToMenu, as under every guarded step. Answers
// the reports menu when the export ran or the user said no, the main menu
// when it refused (no patients in memory, or none selected).
AfterReport asciiExport(Kelvida& k);

}  // namespace kv
