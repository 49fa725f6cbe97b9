#pragma once
// The patient-file prompt: directory listing, the name typed and its checks,
// and the existence check that lists the file it looks for.
#include <optional>
#include <string>
#include <vector>

#include "records/sampling_format.h"

namespace kv {

struct ConsoleKeys;
struct Kelvida;
struct Setup;
class Console;

// Outcome of the name check: the completed name (base + extension), a
// message after which the prompt is asked again, or a name DOS refuses.
struct NameCheck {
  enum Kind { Accepted, AskAgain, Illegal } kind = Illegal;
  std::string text;  // the completed name, or the message
};

// "enter " and one key's button after the other (" A " in black on red,
// then its text in `text_colour` on black), then the key typed, echoed
// when printable, and the line ended.
struct KeyButton {
  const char* label;
  const char* text;
};
int askKeyButtons(ConsoleKeys& io, const std::vector<KeyButton>& buttons, int text_colour);

// Only a base name of 1 to 8 characters DOS allows ever passes, so a name
// never reaches outside the data directory.
NameCheck checkFileName(const std::string& typed, const SamplingFormat& format);

// Prints the names several to a line, as a directory listing shows them.
void printListing(Console& con, const std::vector<std::string>& names);

// Listing, prompt and checks; answers the name typed (with extension), or
// nothing when an empty name was typed. No files of the format for a word
// other than "NEW", and a name DOS refuses, return to the main menu (throws
// ToMenu). With `from_prompt` the listing is skipped and the prompt comes at
// once.
std::optional<std::string> askFileName(Kelvida& k, const std::string& word,
                                       bool from_prompt = false);

// Makes a name the prompt answered the entered file name, and answers it;
// no name returns to the main menu (throws ToMenu).
std::string takeFileName(Setup& setup, const std::optional<std::string>& name);

// True when `name` exists in the data directory; the check lists it (in
// black on black when `hidden`).
bool fileListed(Kelvida& k, const std::string& name, bool hidden = false);

// Answers `name` when it exists; otherwise reports it, waits for a key and
// asks for a name again, which becomes the entered file name. An empty name
// returns to the main menu.
std::string confirmFileExists(Kelvida& k, std::string name, const std::string& word,
                              bool hidden = false);

// The prompt for a file the user means (`word`), through to one that
// exists: the entered file name is set once a name is typed and again for
// each one asked after it. An empty name returns to the main menu.
std::string askExistingFile(Kelvida& k, const std::string& word);

}  // namespace kv
