#pragma once
// Reopening a patient file when the program starts: the name handed over by
// the other program, else the one on the command line.
namespace kv {

struct Kelvida;

// Runs after the "press any key" wait; with a file to reopen it ends in the
// patient list (or, after a failure, where the error handler leaves it).
void reopenAtStart(Kelvida& k);

}  // namespace kv
