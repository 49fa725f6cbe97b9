#pragma once
// Loading a patient file, and adding the records of another file to the
// open one (main-menu choice 2).
namespace kv {

struct Kelvida;

// Opens the entered file name and reads its names, then switches the
// program to it and shows the patient list. The old file stays open until
// the new one has been read, so a failure leaves everything as it was.
void loadPatientFile(Kelvida& k);

// Appends the records of the entered file name to the open file (on disk at
// once, the whole file replaced in one step) and shows the patient list.
// Adding the open file to itself copies the records it held when adding
// began.
void addPatientFile(Kelvida& k);

// Main-menu choice 2: load a file, or, with patients in memory, first the
// choice between adding a file and opening another.
void loadFileChoice(Kelvida& k);

}  // namespace kv
