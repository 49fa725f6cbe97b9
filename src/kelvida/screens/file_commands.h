#pragma once
// Main-menu letters L, D and F: where and in which sampling format the
// program works, and deleting a patient file. Each returns to the main menu.
#include <string>

namespace kv {

struct Kelvida;

// L: a drive and colon, optionally followed by "\" and a path; a trailing
// backslash is added. Closes the open file.
void changeDataDirectory(Kelvida& k);

// D: deletes a patient file of the current format; never the open one.
void deletePatientFile(Kelvida& k);

// F: switches between pre-post-pre and post-pre-post; closes the open file.
void changeSamplingFormat(Kelvida& k);

}  // namespace kv
