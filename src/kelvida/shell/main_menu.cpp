#include "kelvida/shell/main_menu.h"

#include <utility>
#include <vector>

#include "config/config_file.h"
#include "config/launch.h"
#include "console/menu.h"
#include "kelvida/screens/data_entry.h"
#include "kelvida/screens/entry_mode.h"
#include "kelvida/screens/file_commands.h"
#include "kelvida/screens/load_file.h"
#include "kelvida/screens/patient_list.h"
#include "kelvida/screens/prescription.h"
#include "kelvida/screens/reopen_file.h"
#include "kelvida/screens/reports_menu.h"
#include "kelvida/screens/save_file.h"
#include "kelvida/screens/sort_patients.h"
#include "kelvida/screens/view_change.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/help_pages.h"
#include "kelvida/state/journal_writes.h"

namespace kv {

namespace {

// The block letters of the banner, four cells to a letter, each cell two
// full blocks wide.
constexpr const char* kLetters[7][7] = {
    // K       E       L       V       I       D       A
    {"X..X", "XXXX", "X...", "X..X", "XXXX", "XXX.", ".XX."},
    {"X.X.", "X...", "X...", "X..X", ".XX.", "X..X", "X..X"},
    {"XX..", "X...", "X...", "X..X", ".XX.", "X..X", "X..X"},
    {"XX..", "XXX.", "X...", "X..X", ".XX.", "X..X", "XXXX"},
    {"XX..", "X...", "X...", "X..X", ".XX.", "X..X", "X..X"},
    {"X.X.", "X...", "X...", ".XX.", ".XX.", "X..X", "X..X"},
    {"X..X", "XXXX", "XXXX", ".XX.", "XXXX", "XXX.", "X..X"},
};

}  // namespace

void showBanner(Console& con, const std::string& video_type) {
  for (int r = 0; r < 7; ++r) {
    std::string line(5, ' ');
    for (int l = 0; l < 7; ++l) {
      if (l > 0) line += "  ";
      for (char c : std::string(kLetters[r][l]))
        line += c == 'X' ? std::string(2, glyph::kBlock) : std::string(2, ' ');
    }
    con.locate(r + 1, 1);
    con.print(line);
  }
  // Rows 10 to 23: the title and the three notices, in green.
  const std::pair<int, std::string> notices[] = {
      {10, "            A PROGRAM FOR ANALYSIS OF HEMODIALYSIS KELVIDA"},
      {12, "            Urea kinetic modelling for the haemodialysis unit."},
      {13, "            Copyright (c) the KELVIDA developers."},
      {14, "            All rights reserved."},
      {15, "                             (Video = " + video_type + ")"},
      {17, "            This program may be copied for use in dialysis units, unchanged"},
      {18, "            and complete, without charge."},
      {20, "            The authors accept no liability for the use of this program,"},
      {21, "            nor for any treatment based on its results. Every result must"},
      {22, "            be checked by the responsible physician before it is used to"},
      {23, "            guide a dialysis prescription."},
  };
  con.color(kGreen);
  for (const auto& [row, text] : notices) {
    con.locate(row, 1);
    con.print(text);
  }
}

void startUp(Kelvida& k) {
  Console& con = k.io.con;
  k.io.video_type = con.terminal().colorCapable() ? "COLOR" : "MONO";
  con.color(kNormal);
  con.cls();
  con.color(kCyan);
  if (k.setup.block.reentry_flag != 1) showBanner(con, k.io.video_type);
  k.session.format = prePostPre();
  k.patients.close();

  ConfigRead read;
  try {
    read = scanConfigurationFile(k.fs, kMainDialyzerPlaces);
  } catch (const Failure& f) {
    throw StartupError(f.number == kFileNotFound
                           ? kConfigMissing
                           : "cannot read KELVIDA.DTA (failure " + std::to_string(f.number) + ")");
  }
  // More dialyzers than places is no damage: KV-TOOL keeps up to 50, and
  // the table here takes the first 40.
  if (!read.problem.empty() && !read.more_dialyzers)
    throw StartupError("KELVIDA.DTA is damaged: " + read.problem);
  k.setup.config = std::move(read.config);
  try {
    k.setup.params = modelParameters(k.setup.config.parameters);
  } catch (const Failure&) {
    throw StartupError("KELVIDA.DTA is damaged: a model parameter is out of range");
  }
  if (k.setup.block.data_directory.empty())
    k.setup.block.data_directory = k.setup.config.data_directory;
  // The hidden copies of writes a crash or a kill cut short, patient data
  // among them, do not pile up unseen.
  k.fs.removeStaleTemporaries("", kStaleTemporaryAge);
  if (!k.setup.dataDirectory().empty())
    k.fs.removeStaleTemporaries(k.setup.dataDirectory(), kStaleTemporaryAge);
  // A change a kill cut short between its journal line and its outcome.
  settleJournals(k.fs, k.setup.dataDirectory());
  if (read.more_dialyzers) {
    con.locate(kUpperStatusRow, 1);
    con.print("KELVIDA.DTA holds more than " + std::to_string(kMainDialyzerPlaces) +
              " dialyzers: KELVIDA uses the first " + std::to_string(kMainDialyzerPlaces));
  }
  // A parameter that reads as 0 would quietly give targets from a flat line.
  std::string zero = parametersWithoutNumber(k.setup.config.parameters);
  if (!zero.empty())
    k.session.start_notice = "KELVIDA.DTA: no " + zero +
                             ": targets use 0 until KV-TOOL entry 11 sets " +
                             (zero.find('/') == std::string::npos ? "it" : "them");

  con.locate(kLowerStatusRow, 13);
  con.print("................ press any key to continue ");
  k.io.kb.readKey();
}

namespace {

// The main menu's entries: one key each, drawn as "   K)  LABEL" from
// column 1 of its row. A key without an action is drawn but only rewrites
// the prompt, as any other key.
using MainMenu = Menu<MenuOutcome (*)(Kelvida&)>;

void enterData(Kelvida& k) {
  if (auto start = entryModeChoice(k)) patientDataEntry(k, start->mode, start->first_record);
}

// Main-menu key 9: every file closed, KV-TOOL takes over with the block.
MenuOutcome startKvTool(Kelvida& k) {
  k.patients.close();
  k.io.con.cls();
  k.io.con.color(kNormal);
  k.setup.block.reentry_flag = 1;
  return {true, Launch{ProgramId::KvTool, k.setup.block, {}}};
}

MenuOutcome quit(Kelvida& k) {
  Console& con = k.io.con;
  con.cls();
  con.locate(10, 25);
  con.print("KELVIDA SESSION ENDED");
  k.patients.close();
  con.color(kNormal);
  con.present();
  return {true, std::nullopt};
}

std::string mainKeyText(const std::string& key) { return "   " + key + ")  "; }

// The main menu, drawn and dispatched from this one table; only F's label
// changes, with the sampling format.
MainMenu mainMenuOf(const SamplingFormat& format) {
  return {{
              {"1", "ENTER DATA FROM KEYBOARD", 6, backToMenu<Kelvida, enterData>},
              {"2", "LOAD FILE FROM DISK", 7, backToMenu<Kelvida, loadFileChoice>},
              {"3", "SAVE SELECTED PATIENTS TO DISK", 8, backToMenu<Kelvida, saveSelectedPatients>},
              {"4", "LIST AND SELECT PATIENTS", 10, backToMenu<Kelvida, listAndSelect>},
              {"5", "VIEW/CHANGE PATIENT DATA", 11, backToMenu<Kelvida, viewChangeScreen>},
              {"6", "ALTER DIALYSIS PRESCRIPTION", 12, backToMenu<Kelvida, prescriptionScreen>},
              {"7", "SORT SELECTED PATIENTS", 13, backToMenu<Kelvida, sortSelectedPatients>},
              {"8", "PATIENT REPORTS", 15, backToMenu<Kelvida, reportsMenu>},
              {"9", "INSTALL & UTILITIES", 16, startKvTool},
              {"D", "DELETE FILE", 18, backToMenu<Kelvida, deletePatientFile>},
              {"F", "FORMAT CHANGE TO `" + format.other_name + "' DIALYSIS", 19,
               backToMenu<Kelvida, changeSamplingFormat>},
              {"L", "LOG (set) DISK\\directory FOR DATA FILES", 20,
               backToMenu<Kelvida, changeDataDirectory>},
              {"Q", "QUIT", 21, quit},
          },
          1,
          mainKeyText};
}

// The entry a key names: keys read as codes, the table's keys are ASCII.
const MainMenu::Entry* entryForKey(const MainMenu& menu, int key) {
  if (key <= 0 || key >= 128) return nullptr;
  return menu.entryFor(std::string(1, static_cast<char>(key)));
}

void prompt(Console& con) {
  con.locate(23, 34);
  con.color(kPromptColour);
  con.print("SELECTION = ");
  con.color(kPlainColour);
}

}  // namespace

void drawMainMenu(Kelvida& k) {
  Console& con = k.io.con;
  con.color(kNormal);  // a step cut short may have left another background
  con.cls();
  con.cursor(true);
  con.color(k.io.video_type == "MONO" ? kGreen : kBlue);
  con.locate(1, 1);
  con.print(" KELVIDA  urea kinetic modelling in haemodialysis   (c) KELVIDA developers");
  con.color(kMenuColour);
  con.locate(3, 1);
  con.print(std::string(34, ' ') + "MAIN MENU" + std::string(14, ' ') + k.session.format.name);

  auto line = [&](int row, const std::string& text) {
    con.locate(row, 1);
    con.print(text);
  };
  auto box = [&](const std::string& text) {
    con.color(kInverse);
    con.print(text);
    con.color(onBlack(kMenuColour));
  };
  // The panel beside the entries: data directory, open file, printer. Its
  // blanks start in column 1, so the entries written over them leave the
  // rest of their rows in the menu's colour.
  line(6, std::string(49, ' ') + "drive:\\directory");
  line(7, std::string(49, ' '));
  box(" " + k.setup.dataDirectory() + " ");
  con.print(std::string(8, ' '));
  line(9, std::string(50, ' ') + "file");
  line(10, std::string(49, ' '));
  box(k.patients.name().empty() ? " none  " : " " + k.patients.name() + " ");
  line(13, std::string(50, ' ') + "printer");
  con.locate(14, 50);
  box(" " + k.setup.config.printer.printer_name + " ");
  mainMenuOf(k.session.format).draw(con);

  con.color(kFrameColour);
  const std::string rule(78, glyph::kRule);
  const std::string edge(78, glyph::kEdge);
  const std::string side(1, glyph::kSide);
  line(2, glyph::kTopLeft + edge + glyph::kTopRight);
  for (int r = 3; r <= 23; ++r) {
    con.locate(r, 1);
    con.print(side);
    con.locate(r, 80);
    con.print(side);
  }
  con.locate(4, 2);
  con.print(rule);
  con.locate(22, 2);
  con.print(rule);
  line(24, glyph::kBottomLeft + edge + glyph::kBottomRight);
  if (!k.session.start_notice.empty()) {
    con.color(kPlainColour);
    line(kLowerStatusRow, k.session.start_notice);
    k.session.start_notice.clear();
  }
}

NextProgram mainMenu(Kelvida& k) {
  Console::HelpScope help(k.io.con, mainMenuHelp());
  for (;;) {
    try {
      drawMainMenu(k);
      const MainMenu menu = mainMenuOf(k.session.format);
      const MainMenu::Entry& entry = menu.choose(
          [&] {
            prompt(k.io.con);
            return k.io.kb.readKey();
          },
          [&](int key) { return entryForKey(menu, key); });
      MenuOutcome outcome = menu.runEntry(k.io.con, mainMenuEntryHelp(entry.key[0]), entry,
                                          [&](const MainMenu::Entry& e) { return e.action(k); });
      if (outcome.ends) return outcome.next;
      // the menu is drawn again
    } catch (const ToMenu&) {
    } catch (const Failure& f) {
      // A failure no step guarded: reported, then the menu returns.
      mainErrorHandler(k.errors, f);
    }
  }
}

NextProgram runKelvida(Console& console, FileSystem& fs, const Launch& launch) {
  Kelvida k(console, fs);
  k.setup.block = launch.block;
  k.session.args = launch.args;
  {
    Console::HelpScope help(console, startHelp());
    startUp(k);
  }
  {
    Console::HelpScope help(console, mainMenuEntryHelp('4'));  // the list of the file opened
    reopenAtStart(k);
  }
  return mainMenu(k);
}

}  // namespace kv
