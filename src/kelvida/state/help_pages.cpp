/*
 * Holds the text of the F1 help as constant tables and answers which page belongs to a screen. The
 * start-up screen, the main menu and the reports menu each have a page of their own, and two
 * tables map a main-menu key or a report number to the page of the screen behind it. The lookups
 * scan their table and fall back to the menu's own page, so a caller gets a page for any argument.
 * The accessors hand out references to these constants and copy nothing.
 */
#include "kelvida/state/help_pages.h"

#include <vector>

namespace kv {

namespace {

// The lines of a screen with fields: its own keys, then those of every
// field, then F1.
std::vector<HelpLine> withFieldKeys(std::vector<HelpLine> lines) {
  // The eight shared lines go after the screen's own, so F1 closes the list here as it does on the
  // pages written out in full. A caller therefore leaves F1 out of what it passes: DATA ENTRY
  // gives 4 lines and gets 12 back.
  lines.insert(lines.end(), {{"Enter, Down", "next field"},
                             {"Up", "previous field"},
                             {"Left, Right", "move in the field"},
                             {"Ins", "insert or overwrite"},
                             {"Del, Backspace", "delete a character"},
                             {"Ctrl+Y", "erase the field"},
                             {"End", "give the field back what it showed"},
                             {"F1", "these keys; any key returns"}});
  return lines;
}

// One row type for two tables whose keys differ in kind: a main-menu row holds a character code
// ('1' is 49 in ASCII), a report row the plain number 1. A value of one kind looked up in the
// other table matches no row and gets the fallback page.
struct EntryPage {
  int key;  // the menu key, or the report number
  HelpPage page;
};

// In force while runKelvida is inside startUp, whose last step waits for a key; the first line
// answers that wait.
const HelpPage kStart{"KELVIDA",
                      {{"any key", "go on to the main menu"},
                       {"Ctrl+C", "end the program"},
                       {"F1", "these keys; any key returns"}}};

// Nothing ties these lines to the table in mainMenuOf, so an entry added, dropped or given another
// key there has to be changed here by hand as well.
const HelpPage kMainMenu{"MAIN MENU",
                         {{"1", "enter studies from the keyboard"},
                          {"2", "load a patient file from disk"},
                          {"3", "save the selected patients to disk"},
                          {"4", "list and select patients"},
                          {"5", "view and change a patient's study"},
                          {"6", "try another dialysis prescription"},
                          {"7", "sort the selected patients"},
                          {"8", "reports, summary files, entry forms, ASCII file"},
                          {"9", "KV-TOOL: settings, dialyzers, calculators"},
                          {"D", "delete a patient file"},
                          {"F", "change the sampling order of new files"},
                          {"L", "set the disk and folder of the data files"},
                          {"Q", "quit KELVIDA"},
                          {"F1", "these keys; any key returns"}}};

// Rows are found by key, so their order is free, but of two rows with the same key only the first
// would be shown. The letters are capitals because the comparison is exact and the menu's own keys
// are capitals. The table is filled at run time, before main, so static initialisers in other
// source files must not count on it.
const EntryPage kMainEntries[] = {
    {'1',
     {"DATA ENTRY", withFieldKeys({{"E, A, N", "edit the open file, add to it, or start a new one"},
                                   {"Enter", "take the answer and go to the next question"},
                                   {"Esc", "leave data entry for the main menu"},
                                   {"Y, N", "answer a question"}})}},
    {'2',
     {"LOAD FILE",
      {{"name Enter", "load the patient file of that name"},
       {"Enter alone", "back to the main menu, nothing loaded"},
       {"Y, N", "answer a question (add to the open file ...)"},
       {"F1", "these keys; any key returns"}}}},
    {'3',
     {"SAVE FILE",
      {{"name Enter", "save the selected patients under that name"},
       {"Enter alone", "back to the main menu, nothing saved"},
       {"Y, N", "replace a file that is there, or not"},
       {"F1", "these keys; any key returns"}}}},
    {'4',
     {"PATIENT LIST",
      {{"numbers Enter", "select patients: 1,3,5-9 or ALL"},
       {"Enter", "next page of the list"},
       {"Esc", "back to the main menu"},
       {"F1", "these keys; any key returns"}}}},
    {'5',
     {"VIEW/CHANGE PATIENT DATA",
      withFieldKeys({{"F10", "recalculate with the values shown (also F12, Ctrl+F)"},
                     {"PgDn, PgUp", "store and show the next or previous patient"},
                     {"Home", "store and go to a patient by number"},
                     {"Esc", "store and go back to the main menu"}})}},
    {'6',
     {"ALTER DIALYSIS PRESCRIPTION",
      withFieldKeys({{"F10", "recalculate the prescription shown (also F12, Ctrl+F)"},
                     {"PgDn, PgUp", "the next or previous patient"},
                     {"Home", "go to a patient by number"},
                     {"Esc", "back to the main menu; nothing is stored"}})}},
    {'7',
     {"SORT SELECTED PATIENTS",
      {{"number Enter", "sort by that variable (above 19: the list again)"},
       {"Enter alone", "back to the main menu"},
       {"F1", "these keys; any key returns"}}}},
    {'8', {"PATIENT REPORTS", {}}},  // reportsMenuHelp
    {'D',
     {"DELETE FILE",
      {{"name Enter", "delete the patient file of that name"},
       {"Enter alone", "back to the main menu, nothing deleted"},
       {"Y, N", "confirm or keep the file"},
       {"F1", "these keys; any key returns"}}}},
    {'F',
     {"FORMAT CHANGE",
      {{"Y, N", "change the sampling order, or keep it"},
       {"any key", "back to the main menu"},
       {"F1", "these keys; any key returns"}}}},
    {'L',
     {"DATA DIRECTORY",
      {{"drive:\\folder", "type the disk and folder of the data files"},
       {"Enter", "take it; Enter alone keeps the one in force"},
       {"F1", "these keys; any key returns"}}}},
};

// Reached in three ways: from the reports menu itself, from main-menu key 8, and as the fallback
// for a report number without a row.
const HelpPage kReportsMenu{"PATIENT REPORTS",
                            {{"1", "short summary report of the selected patients"},
                             {"2", "complete summary report with means"},
                             {"3", "one report page per selected patient"},
                             {"4", "prepare the mean and SD summary file"},
                             {"5", "print an old mean and SD summary file"},
                             {"6", "print blank entry forms"},
                             {"7", "write the selected patients to an ASCII file"},
                             {"Enter", "back to the main menu"},
                             {"F1", "these keys; any key returns"}}};

// Keyed by the numbers 1 to 7, not by the characters typed. No page here goes through
// withFieldKeys, so each one spells out its own F1 line.
const EntryPage kReportEntries[] = {
    {1,
     {"SHORT SUMMARY REPORT",
      {{"Y, N", "HARDCOPY? print the report shown, or not"},
       {"F1", "these keys; any key returns"}}}},
    {2,
     {"COMPLETE SUMMARY REPORT",
      {{"title Enter", "the report's title, then it prints"},
       {"F1", "these keys; any key returns"}}}},
    {3,
     {"INDIVIDUAL PATIENT REPORTS",
      {{"Esc", "at PREPARE PRINTER: back without printing"},
       {"any key", "at PREPARE PRINTER: print"},
       {"Y, N", "another report; stop after each report"},
       {"F1", "these keys; any key returns"}}}},
    {4,
     {"PREPARE SUMMARY FILE",
      {{"name Enter", "the summary file (.SUM) to prepare"},
       {"Y, N", "answer a question (replace, add ...)"},
       {"Esc", "back to the reports menu"},
       {"F1", "these keys; any key returns"}}}},
    {5,
     {"PRINT OLD SUMMARY FILE",
      {{"name Enter", "the summary file (.SUM) to print"},
       {"Esc", "at PREPARE PRINTER: back without printing"},
       {"any key", "at PREPARE PRINTER: print"},
       {"F1", "these keys; any key returns"}}}},
    {6,
     {"ENTRY FORMS",
      {{"Esc", "at PREPARE PRINTER: back without printing"},
       {"any key", "at PREPARE PRINTER: print"},
       {"Y, N", "entry sheet #2 too, or not"},
       {"F1", "these keys; any key returns"}}}},
    {7,
     {"ASCII FILE",
      {{"name Enter", "the file to write the selected patients to"},
       {"Y, N", "replace a file that is there, or not"},
       {"F1", "these keys; any key returns"}}}},
};

}  // namespace

// The page lives as long as the program's static objects, so the reference outlasts any screen
// that uses it.
const HelpPage& startHelp() { return kStart; }

const HelpPage& mainMenuHelp() { return kMainMenu; }

const HelpPage& mainMenuEntryHelp(int key) {
  // Answered before the search because the row for 8 in the table has no lines: the screen behind
  // that key is a menu with a page of its own.
  if (key == '8') return kReportsMenu;
  for (const EntryPage& e : kMainEntries)
    if (e.key == key) return e.page;
  // Keys 9 and Q have no row and end up here, so the main menu's page stays in force while they
  // run. A small letter would land here too: 'd' does not match 'D'.
  return kMainMenu;
}

const HelpPage& reportsMenuHelp() { return kReportsMenu; }

const HelpPage& reportEntryHelp(int number) {
  // A scan of seven rows; the number is compared with the stored key and never used as an index,
  // so one out of range does no harm.
  for (const EntryPage& e : kReportEntries)
    if (e.key == number) return e.page;
  // A number outside 1 to 7, such as 0 or 8, gets the list of reports instead of an empty page.
  return kReportsMenu;
}

}  // namespace kv
