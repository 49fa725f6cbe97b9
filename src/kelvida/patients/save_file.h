#pragma once
// Saving the selected patients (main-menu choice 3) and the choice of the
// file to write, shared with the new-file path of data entry.
namespace kv {

struct Kelvida;

enum class TargetDecision { New, Overwrite, Add, SameFile };

// Asks for the file to write (prompt word "NEW") and decides what happens to
// it; sets the entered file name. Nothing on disk changes here: an
// overwritten file is replaced only once its successor is written. With
// `offer_same_file` the name of the open file asks whether to save the
// selection over it. Enter at "FILE EXISTS" or an empty name returns to
// the main menu.
TargetDecision chooseTargetFile(Kelvida& k, bool offer_same_file);

// Main-menu choice 3. A new, overwritten or same file is written as TEMP and
// renamed over its name, so a failure leaves the old file (and the open
// one) as they were; adding appends to the existing records.
void saveSelectedPatients(Kelvida& k);

}  // namespace kv
