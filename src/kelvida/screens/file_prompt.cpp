/*
 * Turns what the user types into the name of a patient file in the data directory. The listing and
 * prompt come first, then the typed text is checked and completed with the extension of the
 * current sampling format. An accepted name is stored as the entered file name and looked up on
 * disk, and the prompt repeats until a file is found. Giving up is a thrown ToMenu, so code after
 * askExistingFile can rely on having a name.
 */
#include "kelvida/screens/file_prompt.h"

#include "base/places.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/kelvida.h"

namespace kv {

NameCheck checkFileName(const std::string& typed, const SamplingFormat& format) {
  std::string base = typed;
  // Typing the extension is optional, as it is cut here and put back on acceptance. A dot still
  // left in the base is then an error.
  if (typed.size() >= format.extension.size() && typed.ends_with(format.extension))
    base.resize(typed.size() - format.extension.size());
  auto again = [](const char* message) { return NameCheck{NameCheck::AskAgain, message}; };
  // These mistakes can be asked again, so they are tested before the DOS check, whose refusal ends
  // the prompt. The first match wins: "C:\AB" is told about the drive, not the directory.
  if (base.find('.') != std::string::npos) return again("INVALID EXTENSION");
  if (base.find(':') != std::string::npos) return again("OMIT DISK DRIVE PREFIX");
  if (base.find('\\') != std::string::npos) return again("OMIT DIRECTORY PREFIX");
  if (!isValidDosComponent(base)) return NameCheck{NameCheck::Illegal, "ILLEGAL FILE NAME"};
  return NameCheck{NameCheck::Accepted, base + format.extension};
}

int askKeyButtons(ConsoleKeys& io, const std::vector<KeyButton>& buttons, int text_colour) {
  Console& con = io.con;
  con.print("enter ");
  for (const KeyButton& b : buttons) {
    con.color(kKeyCap);
    con.print(b.label);
    con.color(onBlack(text_colour));
    con.print(b.text);
  }
  const int key = io.kb.readKey();
  // Codes 32 to 126 are printable ASCII; Enter and other keys are returned without an echo.
  if (key >= 32 && key < 127) con.print(std::string(1, static_cast<char>(key)));
  con.newline();
  return key;
}

void printListing(Console& con, const std::vector<std::string>& names) {
  for (const std::string& line : listingLines(names)) con.printLine(line);
}

namespace {

[[noreturn]] void noDataFiles(ConsoleKeys& io, const SamplingFormat& format) {
  io.con.newline();
  io.con.print("THIS DISK:\\directory HAS NO '" + format.name + "' DATA FILES");
  io.kb.readKey();
  throw ToMenu{};
}

}  // namespace

std::string takeFileName(Setup& setup, const std::optional<std::string>& name) {
  // Thrown before the assignment, so an empty answer keeps the previously entered file name.
  if (!name) throw ToMenu{};
  setup.block.entered_file_name = *name;
  return *name;
}

std::optional<std::string> askFileName(Kelvida& k, const std::string& word, bool from_prompt) {
  Console& con = k.io.con;
  if (!from_prompt) {
    con.color(kPlainColour);
    con.printLine("* * * * *   PATIENT DATA FILES ON DRIVE " + k.setup.dataDirectory() +
                  "   * * * * *");
    con.newline();
    std::vector<std::string> names;
    guarded(k,
            [&] { names = k.fs.list(k.setup.dataDirectory() + "*" + k.session.format.extension); });
    // A new file needs no existing ones, so "NEW" goes on to the prompt even when the listing is
    // empty.
    if (names.empty() && word != "NEW") noDataFiles(k.io, k.session.format);
    printListing(k.io.con, names);
  }
  for (;;) {
    con.newline();
    con.newline();
    con.print("NAME OF " + word + " FILE (OMIT DISK:\\directory NAME & FILE EXTENSION): ");
    // Column 68 is the length of the prompt with an eight-letter word such as EXISTING or
    // UNWANTED: 8 + 8 + 52. It doesn't move with the word.
    const std::string typed = k.io.kb.editField(kShortField, 68, "", "").text;
    con.newline();
    con.color(kPlainColour);
    if (typed.empty()) return std::nullopt;
    const NameCheck check = checkFileName(typed, k.session.format);
    if (check.kind == NameCheck::Accepted) return check.text;
    if (check.kind == NameCheck::Illegal) {
      mainErrorHandler(k.errors,
                       Failure(kBadFileName, place::kPromptFileName, "bad file name " + typed));
      // Back to the menu whatever the handler answers; its result is not used here.
      throw ToMenu{};
    }
    con.newline();
    con.printLine(check.text);
  }
}

bool fileListed(Kelvida& k, const std::string& name, bool hidden) {
  std::vector<std::string> names;
  // The full name serves as the search pattern, so an empty result means not found.
  guarded(k, [&] { names = k.fs.list(k.setup.dataDirectory() + name); });
  if (hidden) k.io.con.color(kHidden);
  printListing(k.io.con, names);
  if (hidden) k.io.con.color(kPlainColour);
  return !names.empty();
}

std::string confirmFileExists(Kelvida& k, std::string name, const std::string& word, bool hidden) {
  Console& con = k.io.con;
  for (;;) {
    con.newline();
    if (fileListed(k, name, hidden)) return name;
    // Only the first lookup can be hidden; names typed after a miss are listed visibly.
    hidden = false;
    con.color(kPlainColour);
    con.newline();
    con.printLine("FILE '" + name + "' NOT FOUND ON DISK:\\directory " + k.setup.dataDirectory());
    con.newline();
    con.print("PRESS 'RETURN' ");
    k.io.kb.readKey();
    con.cls();
    con.newline();
    name = takeFileName(k.setup, askFileName(k, word));
  }
}

std::string askExistingFile(Kelvida& k, const std::string& word) {
  return confirmFileExists(k, takeFileName(k.setup, askFileName(k, word)), word);
}

}  // namespace kv
