/*
 * Shows the reports menu and runs the chosen report, over and over, until RETURN, a refusal or a
 * report answering MainMenu ends it. The table kChoices drives both the drawing and the key
 * handling, so a choice's label, row, digit and action are changed in one place. Each report gets
 * the whole Kelvida state, and its AfterReport answer decides whether the menu is drawn again.
 */
#include "kelvida/screens/reports_menu.h"

#include <algorithm>
#include <string>

#include "kelvida/screens/ascii_export.h"
#include "kelvida/screens/entry_sheet_screen.h"
#include "kelvida/screens/history_screen.h"
#include "kelvida/screens/individual_reports.h"
#include "kelvida/screens/patient_list.h"
#include "kelvida/screens/summary_files.h"
#include "kelvida/screens/summary_screens.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/help_pages.h"
#include "kelvida/state/kelvida.h"
#include "kelvida/state/keys.h"

namespace kv {

namespace {

// One choice: drawn on its row, started by its digit. A choice without an
// action is drawn but leaves the menu waiting for the next key.
struct ReportChoice {
  int number;
  const char* label;
  int row;
  AfterReport (*action)(Kelvida&);
  bool needs_selection;  // refused with nothing selected
};

// Numbers must stay within 1 to 9: one key press picks a choice, and 0 stands for any key that is
// not a digit. Only choice 5 runs without selected patients.
constexpr ReportChoice kChoices[] = {
    {1, "SHORT SUMMARY REPORT", 9, shortSummary, true},
    {2, "COMPLETE SUMMARY REPORT", 10, completeSummary, true},
    {3, "INDIVIDUAL PATIENT REPORTS", 11, individualReports, true},
    {4, "PREPARE MEAN & SD SUMMARY REPORT", 13, prepareSummary, true},
    {5, "PRINT OLD MEAN & SD SUMMARY REPORT", 14, printOldSummary, false},
    {6, "PREPARE ENTRY FORM", 16, entrySheets, true},
    {7, "GENERATE ASCII FILE", 17, asciiExport, true},
    {8, "PATIENT HISTORY", 18, patientHistory, true},
};

void drawReportsMenu(Console& con, const Setup& setup, const PatientFile& patients) {
  con.color(onBlack(kGreen));
  con.cls();
  con.locate(3, 5);
  con.print("            PATIENT REPORTS MENU   (for selected patients)");
  con.locate(6, 18);
  con.print("printer        drive:\\directory       file");
  // Leaves the inverse colour set, so the menu colour is chosen again before the choices are
  // drawn.
  auto box = [&](int col, const std::string& text) {
    con.locate(7, col);
    con.color(kInverse);
    con.print(text);
  };
  box(17, " " + setup.config.printer.printer_name + " ");
  box(32, " " + setup.dataDirectory() + " ");
  box(55, patients.name().empty() ? " none  " : " " + patients.name() + " ");
  con.color(onBlack(kGreen));
  for (const ReportChoice& c : kChoices) {
    con.locate(c.row, 1);
    con.print("              " + std::to_string(c.number) + ")  " + c.label);
  }
  con.locate(19, 30);
  con.color(kInverse);
  con.print(" RETURN ");
  con.color(onBlack(kMenuColour));
  con.print(" = MAIN MENU");

  con.color(kFrameColour);
  con.locate(2, 11);
  // 58 edge characters and two corners span columns 11 to 70, the same columns the sides use
  // below; the inner rules fill 12 to 69 between them.
  const std::string edge(58, glyph::kEdge);
  const std::string side(1, glyph::kSide);
  con.print(glyph::kTopLeft + edge + glyph::kTopRight);
  for (int row : {4, 21}) {
    con.locate(row, 12);
    con.print(std::string(58, glyph::kRule));
  }
  for (int row = 3; row <= 22; ++row) {
    con.locate(row, 11);
    con.print(side);
    con.locate(row, 70);
    con.print(side);
  }
  con.locate(23, 11);
  con.print(glyph::kBottomLeft + edge + glyph::kBottomRight);
}

void selectionPrompt(Console& con) {
  con.color(kPromptColour);
  con.locate(22, 34);
  con.print("SELECTION = ");
}

// The key's numeric value: a digit gives its number, any other key 0.
int numericValue(int key) { return key >= '0' && key <= '9' ? key - '0' : 0; }

}  // namespace

void reportsMenu(Kelvida& k) {
  Console::HelpScope help(k.io.con, reportsMenuHelp());
  for (;;) {
    // Drawn again on every pass, as the report just run may have used the screen.
    drawReportsMenu(k.io.con, k.setup, k.patients);
    const ReportChoice* chosen = nullptr;
    // A key without a usable choice only repeats the prompt; the menu itself is not redrawn.
    while (chosen == nullptr) {
      selectionPrompt(k.io.con);
      const int key = k.io.kb.readKey();
      if (key == key::Enter) return;
      const int n = numericValue(key);
      // Letters arrive here as 0, which no choice has, so they match nothing, just like the digit
      // 9.
      auto c = std::find_if(std::begin(kChoices), std::end(kChoices),
                            [n](const ReportChoice& r) { return r.number == n; });
      if (c != std::end(kChoices) && c->action != nullptr) chosen = c;
    }
    // The refusal waits for its own key and then leaves for the main menu, not back to this one.
    if (chosen->needs_selection && k.patients.selectionCount() == 0) {
      refuseNoSelection(k.io);
      return;
    }
    // Lives until the end of this pass, so the report's help covers the whole action and is gone
    // before the menu is drawn again.
    Console::HelpScope entry_help(k.io.con, reportEntryHelp(chosen->number));
    if (chosen->action(k) == AfterReport::MainMenu) return;
  }
}

}  // namespace kv
