#pragma once
// The patient list of the open file and the selection prompt (main-menu
// choice 4; also the end of loading, adding and data entry).
#include <string>

namespace kv {

struct ConsoleKeys;
struct Kelvida;
class PatientFile;

// Shows the list, reads a selection and returns (to the main menu).
void listAndSelect(Kelvida& k);

// Applies a typed selection line; `whole_file_view` as the list was drawn.
// A failure (a range without lower bound, a selection beyond the patient
// limit, a text beyond its capacity) leaves the selection as it was.
void applySelection(PatientFile& patients, const std::string& entry, bool whole_file_view);

// True when record r is marked in record view.
bool markedInText(const std::string& selection_text, int record);

// "NO PATIENTS SELECTED, PRESS 'RETURN'", a key; the caller returns to the
// main menu.
void refuseNoSelection(ConsoleKeys& io);

}  // namespace kv
