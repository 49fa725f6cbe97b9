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
// selection over it; without it (a new file for data entry) the open file
// is not shown as the current one. Enter at "FILE EXISTS" or an empty name returns to
// the main menu.
TargetDecision chooseTargetFile(Kelvida& k, bool offer_same_file);

// Main-menu choice 3. Every target is written as TEMP and renamed over its
// name - for adding, TEMP holds the target's records and then the selected
// ones - so a failure leaves the old file (and the open one) as they were.
// A write-protected target is refused (70) before anything is written; the
// replaced file keeps its mode and group.
void saveSelectedPatients(Kelvida& k);

}  // namespace kv
