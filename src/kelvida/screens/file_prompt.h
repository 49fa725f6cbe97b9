#pragma once
// The patient-file prompt: directory listing, the name typed and its checks,
// and the existence check that lists the file it looks for.
#include <string>
#include <vector>

#include "kelvida/records/sampling_format.h"

namespace kv {

struct Kelvida;

// Outcome of the name check: the completed name (base + extension), a
// message after which the prompt is asked again, or a name DOS refuses.
struct NameCheck {
  enum Kind { Accepted, AskAgain, Illegal } kind = Illegal;
  std::string text;  // the completed name, or the message
};

// Only a base name of 1 to 8 characters DOS allows ever passes, so a name
// never reaches outside the data directory.
NameCheck checkFileName(const std::string& typed, const SamplingFormat& format);

// Prints the names several to a line, as a directory listing shows them.
void printListing(Kelvida& k, const std::vector<std::string>& names);

// Listing, prompt and checks; sets the entered file name (with extension).
// An empty name, or no files of the format for a word other than "NEW",
// returns to the main menu (throws ToMenu). With `from_prompt` the listing
// is skipped and the prompt comes at once.
void askFileName(Kelvida& k, const std::string& word, bool from_prompt = false);

// True when the entered file name exists in the data directory; the check
// lists it (in black on black when `hidden`).
bool fileListed(Kelvida& k, bool hidden = false);

// Makes sure the entered file name exists; otherwise reports it, waits for a
// key and asks for the name again.
void confirmFileExists(Kelvida& k, const std::string& word, bool hidden = false);

}  // namespace kv
