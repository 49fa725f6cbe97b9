/*
 * Holds the key help of the utilities as constant tables and hands out references to them. A page
 * is a title and a list of pairs, the key first and its effect second. The menu turn opens its
 * help scope with the menu's page, then passes the page of the chosen entry along when it runs
 * that entry. The tables are never changed after they are set up, so a reference can be kept until
 * the program ends.
 */
#include "kvtool/help_pages.h"

namespace kv {

namespace {

// Serves two purposes: the help of the menu itself, and the page given for a number that has no
// entry in kEntries.
const HelpPage kMenu{"KV-TOOL MENU",
                     {{"1-12 Enter", "the menu entry of that number"},
                      {"U Enter", "go to KELVIDA"},
                      {"Q Enter", "quit KV-TOOL"},
                      {"Backspace", "delete the last character typed"},
                      {"Esc", "clear the line typed"},
                      {"F1", "these keys; any key returns"}}};

// Menu entry n is kEntries[n - 1]. Typed answers end with Enter.
const HelpPage kEntries[] = {
    {"DATA DIRECTORY",
     {{"drive:\\folder", "the disk and folder of the patient files"},
      {"Enter", "take it; Enter alone keeps the one shown"},
      {"F1", "these keys; any key returns"}}},
    {"SELECT PRINTER DRIVER",
     {{"number Enter", "the printer of that number in the list"},
      {"Enter", "next page of the list; 0 keeps the printer"},
      {"F1", "these keys; any key returns"}}},
    {"LIST DIALYZERS",
     {{"any key", "next page, and back to the menu"}, {"F1", "these keys; any key returns"}}},
    {"ENTER NEW DIALYZERS",
     {{"name Enter", "a dialyzer's name; Enter alone ends"},
      {"number Enter", "its mass transfer coefficient KoA in ml/min"},
      {"F1", "these keys; any key returns"}}},
    {"MASS TRANSFER COEFFICIENT",
     {{"number Enter", "the measured values, one at each question"},
      {"Y, N", "store the estimate for a dialyzer, or not"},
      {"F1", "these keys; any key returns"}}},
    {"NURSE/TECH INSTRUCTION SHEET",
     {{"A, B", "the sampling order of the sheet"},
      {"number Enter", "how many copies"},
      {"any key", "at PREPARE PRINTER: print"},
      {"F1", "these keys; any key returns"}}},
    {"CLEARANCE/REFLOW INSTRUCTIONS",
     {{"number Enter", "how many copies"},
      {"any key", "at PREPARE PRINTER: print"},
      {"F1", "these keys; any key returns"}}},
    {"UREA NITROGEN REMOVAL",
     {{"number Enter", "each value the calculator asks for"},
      {"Y, N", "another calculation, or back to the menu"},
      {"F1", "these keys; any key returns"}}},
    {"VD FROM PRE AND POST BUN",
     {{"number Enter", "each value the calculator asks for"},
      {"Y, N", "another calculation, or back to the menu"},
      {"F1", "these keys; any key returns"}}},
    {"AVERAGE BLOOD FLOW RATE",
     {{"number Enter", "each flow and its minutes; 0 ends"},
      {"Y, N", "another calculation, or back to the menu"},
      {"F1", "these keys; any key returns"}}},
    {"MODEL PARAMETERS",
     {{"number Enter", "the slope, then the intercept; Enter alone keeps it"},
      {"F1", "these keys; any key returns"}}},
    {"HANDBOOK",
     {{"Space, b", "in the viewer: next and previous page"},
      {"q", "leave the viewer"},
      {"F1", "these keys; any key returns"}}},
};

}  // namespace

const HelpPage& toolMenuHelp() { return kMenu; }

// The caller passes the position in the menu table plus 1, so the order of kEntries must follow
// that of the numbered menu entries.
const HelpPage& toolEntryHelp(int number) {
  // U and Q stand behind the twelve numbered entries and arrive here as 13 and 14, so they get the
  // menu's page. The test also keeps the index below within the array.
  if (number < 1 || number > static_cast<int>(std::size(kEntries))) return kMenu;
  return kEntries[number - 1];
}

}  // namespace kv
