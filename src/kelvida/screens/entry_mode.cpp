#include "kelvida/screens/entry_mode.h"

#include "kelvida/screens/file_prompt.h"
#include "kelvida/screens/patient_tables.h"
#include "kelvida/screens/save_file.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/journal_writes.h"
#include "kelvida/state/kelvida.h"
#include "text/numtext.h"

namespace kv {

namespace {

// START EDITING AT: 0 goes back to the menu; a number outside the file
// (negative ones included) is asked again.
std::optional<EntryStart> startRecord(ConsoleKeys& io, const PatientFile& patients) {
  Console& con = io.con;
  for (;;) {
    con.print("NUMBER OF PATIENTS IN THIS FILE = " + plainNumber(patients.count()) +
              "  START EDITING AT: ");
    const int column = con.col();
    con.print("1");
    const std::string text = io.kb.editField(kShortField, column - 1, "1", "1").text;
    int n = -1;
    try {
      n = roundWhole(numericValue(text));
    } catch (const Failure&) {}
    if (n == 0) return std::nullopt;
    if (n >= 1 && n <= patients.count()) return EntryStart{EntryMode::Edit, n};
  }
}

// The old file is no longer the current one (giving up leaves no file open)
// but stays open until the new one is, so a failure to open that keeps it.
std::optional<EntryStart> newFile(Kelvida& k) {
  TargetDecision decision;
  try {
    decision = chooseTargetFile(k, false);
  } catch (...) {
    k.patients.close();
    throw;
  }
  const std::string name = k.setup.block.entered_file_name;
  const bool same = k.patients.isOpen() && name == k.patients.name();
  RecordFile fresh;
  NameList names;
  guarded(k, [&] {
    if (same) {
      // Emptying the open file goes through its own handle.
      if (decision == TargetDecision::Overwrite)
        journaledFileChange(k.fs, k.setup.dataDirectory(), journal_action::kDataEntry,
                            k.setup.dataDirectory() + name, std::string(),
                            [&] { k.patients.emptyFile(); });
      if (decision == TargetDecision::Add) names = readNames(k.patients.file());
      return;
    }
    // Tried again after a failure, the file is open already: a second open
    // would find it locked.
    if (!fresh.isOpen()) fresh = k.fs.openRecords(k.setup.dataDirectory() + name, true);
    if (decision == TargetDecision::Overwrite)
      journaledFileChange(k.fs, k.setup.dataDirectory(), journal_action::kDataEntry,
                          k.setup.dataDirectory() + name, std::string(), [&] { fresh.resize(0); });
    if (decision == TargetDecision::Add) names = readNames(fresh);
  });
  if (same)
    k.patients.replaceNames(names);
  else
    k.patients.open(std::move(fresh), name, names);
  if (names.over_limit) patientLimitNotice(k.io);
  return EntryStart{EntryMode::Add, k.patients.count() + 1};
}

}  // namespace

std::optional<EntryStart> entryModeChoice(Kelvida& k) {
  Console& con = k.io.con;
  con.color(kMenuColour);
  if (k.patients.count() == 0) return newFile(k);
  const std::string file = k.setup.dataDirectory() + k.patients.name();
  for (;;) {
    con.cls();
    con.color(kMenuColour);
    con.locate(10, 20);
    con.printLine("FILE  '" + file + "'  CURRENTLY OPEN");
    con.locate(kNoticeRow, 1);
    const int key = askKeyButtons(k.io,
                                  {{" E ", " to edit, "},
                                   {" A ", " to add, "},
                                   {" N ", " for new file, "},
                                   {" RETURN ", " for main menu"}},
                                  kMenuColour);

    con.cls();
    con.locate(kNoticeRow, 20);
    switch (key) {
      case 'E':
        con.newline();
        con.newline();
        con.printLine("EDITING FILE " + file);
        con.newline();
        return startRecord(k.io, k.patients);
      case 'A':
        con.printLine("ADDING TO FILE " + file);
        con.newline();
        return EntryStart{EntryMode::Add, k.patients.count() + 1};
      case 'N': return newFile(k);
      case key::Enter: return std::nullopt;
      default: break;  // asked again
    }
  }
}

}  // namespace kv
