#pragma once
// Reports-menu choice 7: the selected patients written to a comma-separated
// text file NAME.ASC beside the open patient file, for spreadsheets and
// other programs. The program never reads it back; the patient file is
// left untouched.
namespace kv {

struct Kelvida;

enum class AfterExport {
  kReportsMenu,  // the export ran, or the user said no
  kMainMenu,     // refused: no patients in memory, or none selected
};

// The question, the file written in one piece (a failure leaves an earlier
// export as it was), the result screen and its key. A failure that returns
// to the main menu unwinds as ToMenu, as under every guarded step.
AfterExport asciiExport(Kelvida& k);

}  // namespace kv
