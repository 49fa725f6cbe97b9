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

std::string entryText(const Kelvida& k, int number, bool whole_file_view) {
  const int record = whole_file_view ? k.patients.selected(number) : number;
  const bool marked = whole_file_view || markedInText(k.patients.selectionText(), number);
  return std::string(marked ? "* " : "  ") + picture("###", number) + "     " +
         textPicture("\\                  \\", k.patients.nameOf(record));
}

// The pages of the list, 40 numbers to a page in two columns; ESC cuts it short.
void drawList(Kelvida& k, bool whole_file_view) {
  Console& con = k.io.con;
  const int count = k.patients.count();
  for (int s = 1; s <= count; s += 2 * kLinesPerPage) {
    for (int i = s; i <= std::min(s + kLinesPerPage - 1, count); ++i) {
      std::string line = entryText(k, i, whole_file_view);
      if (i + kLinesPerPage <= count)
        line += std::string(10, ' ') + entryText(k, i + kLinesPerPage, whole_file_view);
      con.printStored(line);  // the names are stored data
      con.newline();
    }
    if (s + 2 * kLinesPerPage - 1 < count) {
      con.printLine("press 'RETURN' for next page or 'ESC' to quit");
      if (k.io.kb.readKey() == key::Esc) return;
    } else {
      con.newline();
    }
  }
}

}  // namespace

bool markedInText(const std::string& selection_text, int record) {
  return ("," + selection_text + ",").find("," + std::to_string(record) + ",") != std::string::npos;
}

void refuseNoSelection(Kelvida& k) {
  k.io.con.cls();
  k.io.con.locate(12, 20);
  k.io.con.print("NO PATIENTS SELECTED, PRESS 'RETURN'");
  k.io.kb.readKey();
}

void applySelection(Kelvida& k, const std::string& entry, bool whole_file_view) {
  if (entry == "*" || (entry.empty() && k.patients.selectionCount() == 0)) {
    k.patients.selectAll();
    return;
  }
  if (entry.empty()) return;
  const std::string expanded = expandRanges(entry);
  std::vector<int> records = selectedNumbers(expanded, k.patients.count());
  std::string text;
  for (int& r : records) {
    if (whole_file_view) {
      r = k.patients.selected(r);
      if (!text.empty()) text += ',';
      text += std::to_string(r);
    }
  }
  k.patients.select(records, whole_file_view ? text : expanded);
}

void listAndSelect(Kelvida& k) {
  Console& con = k.io.con;
  con.color(7, 0);
  con.cls();
  if (k.patients.count() == 0) {
    con.locate(12, 15);
    con.print("NO PATIENT FILES IN MEMORY, PRESS 'RETURN'");
    k.io.kb.readKey();
    return;
  }
  con.locate(1, 1);
  con.printLine("PATIENTS IN CURRENTLY OPEN FILE: " + k.setup.dataDirectory() + k.patients.name());
  con.newline();
  const bool whole_file_view = k.patients.selectionCount() == k.patients.count();
  drawList(k, whole_file_view);
  con.locate(24, 1);
  con.print(std::string("SELECT PATIENT NUMBERS ('*'=ALL), SEPARATE WITH COMMAS: ") +
            (k.patients.selectionCount() != 0 ? "[NO CHANGE] " : "[ALL] "));
  con.locate(25, 1);
  const std::string entry = con.inputLine("");
  try {
    applySelection(k, entry, whole_file_view);
  } catch (const Failure& f) {
    mainErrorHandler(k.errors, f);
  }
}

}  // namespace kv
