/*
 * Draws the open file's patients as a numbered, marked list, then turns one typed line into the
 * selection kept in PatientFile. listAndSelect works out once whether the selection is as long as
 * the file and hands that flag to both the drawing and applySelection. The flag settles whether a
 * number means a record or a place in the selection order, so both must get the same value.
 */
#include "kelvida/screens/patient_list.h"

#include <algorithm>
#include <vector>

#include "base/places.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/kelvida.h"
#include "records/selection.h"
#include "text/numtext.h"

namespace kv {

namespace {

constexpr int kLinesPerPage = 20;

std::string entryText(const PatientFile& patients, int number, bool whole_file_view) {
  // In the whole-file view a number is a place in the selection: with 3,1,2 selected out of three
  // patients, entry 1 shows the name of record 3.
  const int record = whole_file_view ? patients.selected(number) : number;
  const bool marked = whole_file_view || markedInText(patients.selectionText(), number);
  return std::string(marked ? "* " : "  ") + picture("###", number) + "     " +
         textPicture("\\                  \\", patients.nameOf(record));
}

// The pages of the list, 40 numbers to a page in two columns; ESC cuts it short.
void drawList(ConsoleKeys& io, const PatientFile& patients, bool whole_file_view) {
  Console& con = io.con;
  const int count = patients.count();
  for (int s = 1; s <= count; s += 2 * kLinesPerPage) {
    for (int i = s; i <= std::min(s + kLinesPerPage - 1, count); ++i) {
      std::string line = entryText(patients, i, whole_file_view);
      // With 45 patients the page from 41 gets no right column, as 41 + 20 is beyond 45.
      if (i + kLinesPerPage <= count)
        line += std::string(10, ' ') + entryText(patients, i + kLinesPerPage, whole_file_view);
      con.printStored(line);  // the names are stored data
      con.newline();
    }
    // Exactly 40 patients need no prompt, as 1 + 39 < 40 fails; with 41 a key is awaited before
    // the second page.
    if (s + 2 * kLinesPerPage - 1 < count) {
      con.printLine("press 'RETURN' for next page or 'ESC' to quit");
      if (io.kb.readKey() == key::Esc) return;
    } else {
      con.newline();
    }
  }
}

}  // namespace

bool markedInText(const std::string& selection_text, int record) {
  // The added commas make only whole numbers match: ",1," is not in ",12,3,", though "1" is in
  // "12".
  return ("," + selection_text + ",").find("," + std::to_string(record) + ",") != std::string::npos;
}

void refuseNoSelection(ConsoleKeys& io) {
  io.con.cls();
  io.con.locate(kNoticeRow, 20);
  io.con.print("NO PATIENTS SELECTED, PRESS 'RETURN'");
  io.kb.readKey();
}

void applySelection(PatientFile& patients, const std::string& entry, bool whole_file_view) {
  // An empty line takes the default the prompt shows: all when nothing is selected, otherwise no
  // change.
  if (entry == "*" || (entry.empty() && patients.selectionCount() == 0)) {
    patients.selectAll();
    return;
  }
  if (entry.empty()) return;
  const std::string expanded = expandRanges(entry);
  std::vector<int> records = selectedNumbers(expanded, patients.count());
  std::string text;
  for (int& r : records) {
    if (whole_file_view) {
      // Typed numbers are places here, so each is replaced by its record and the text is rebuilt
      // to match: with 3,1,2 selected, typing 1 selects record 3 with the text "3".
      r = patients.selected(r);
      if (!text.empty()) text += ',';
      text += std::to_string(r);
    }
  }
  patients.select(records, whole_file_view ? text : expanded);
}

void listAndSelect(Kelvida& k) {
  Console& con = k.io.con;
  con.color(kNormal);
  con.cls();
  if (k.patients.count() == 0) {
    con.locate(kNoticeRow, 15);
    con.print("NO PATIENT FILES IN MEMORY, PRESS 'RETURN'");
    k.io.kb.readKey();
    return;
  }
  con.locate(1, 1);
  con.printLine("PATIENTS IN CURRENTLY OPEN FILE: " + k.setup.dataDirectory() + k.patients.name());
  con.newline();
  const bool whole_file_view = k.patients.selectionCount() == k.patients.count();
  drawList(k.io, k.patients, whole_file_view);
  con.locate(kUpperStatusRow, 1);
  con.print(std::string("SELECT PATIENT NUMBERS ('*'=ALL), SEPARATE WITH COMMAS: ") +
            (k.patients.selectionCount() != 0 ? "[NO CHANGE] " : "[ALL] "));
  con.locate(kLowerStatusRow, 1);
  const std::string entry = con.inputLine("");
  try {
    applySelection(k.patients, entry, whole_file_view);
  } catch (const Failure& f) {
    mainErrorHandler(k.errors, f);
  }
}

}  // namespace kv
