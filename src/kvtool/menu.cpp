// The utilities' menu cycle: read KELVIDA.DTA, show the menu, run the chosen
// entry, and start over.
#include <functional>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "text/numtext.h"
#include "kvtool/error_report.h"
#include "kvtool/kvtool.h"
#include "kvtool/tool.h"

namespace kv {

namespace {

constexpr int kPlaceReadConfig = 100;
constexpr int kPlaceWriteConfig = 110;
constexpr int kPlaceMenu = 120;

const char* const kEntries[12] = {
    " 1)  SET DISK DRIVE\\directory FOR DATA FILES",
    " 2)  SELECT PRINTER DRIVER",
    " 3)  LIST DIALYZERS",
    " 4)  ENTER NEW DIALYZERS",
    " 5)  ESTIMATE DIALYZER MASS TRANSFER COEFFICIENTS",
    " 6)  PRINT NURSE/TECH INSTRUCTION SHEET",
    " 7)  PRINT CLEARANCE/REFLOW INSTRUCTIONS",
    " 8)  CALCULATE UREA NITROGEN REMOVAL DURING A SINGLE DIALYSIS",
    " 9)  CALCULATE VD FROM PRE AND POST-DIALYSIS BUN",
    "10)  CALCULATE AVERAGE BLOOD FLOW RATE",
    "11)  CHANGE MODEL PARAMETERS",
    "12)  SEE HANDBOOK",
};

void (*const kScreens[12])(KvTool&) = {
    dataDirectoryScreen,   printerDriverScreen,   listDialyzers,         enterDialyzers,
    massTransferScreen,    nurseInstructionSheet, clearanceInstructions, ureaRemovalCalculator,
    volumeCalculator,      bloodFlowCalculator,   modelParameterScreen,  handbookScreen,
};

// What is wrong with the file just read, in the words of the menu's notice
// rows: the unread part first, then parameters that read as 0.
void noteProblems(KvTool& tool, const ConfigRead& read) {
  std::vector<std::string> notes;
  if (read.leading_items < kLeadingItems)
    notes.push_back("KELVIDA.DTA has only " + std::to_string(read.leading_items) +
                    " of its 15 leading items; a change asks before it writes");
  else if (read.unread_dialyzer > 0)
    notes.push_back("KELVIDA.DTA kept as it stands from dialyzer line " +
                    std::to_string(read.unread_dialyzer) + ": " + read.reason);
  if (read.leading_items == kLeadingItems) {
    std::string params = parametersWithoutNumber(read.config.parameters);
    if (!params.empty())
      notes.push_back("KELVIDA.DTA: no " + params + ": KELVIDA uses 0 until entry 11 sets " +
                      (params.find('/') == std::string::npos ? "it" : "them"));
  }
  for (size_t i = 0; i < 2; ++i) tool.config_notes[i] = i < notes.size() ? notes[i] : "";
}

// Re-reads KELVIDA.DTA. The file's data directory is taken only while the
// program has none (none handed over, none chosen).
void readConfig(KvTool& tool) {
  tool.last_file = kConfigFileName;
  ConfigRead read = guarded(
      tool, kPlaceReadConfig, [&] { return scanConfigurationFile(tool.fs, kToolDialyzerPlaces); },
      /*may_end=*/true);
  noteProblems(tool, read);
  tool.config = std::move(read.config);
  tool.config_unread = std::move(read.unread);
  tool.config_leading_items = read.leading_items;
  if (tool.data_directory.empty()) tool.data_directory = tool.config.data_directory;
}

// Before the first write over a file with leading items missing: names
// them and asks. Anything but Y (the default) writes nothing.
bool confirmIncompleteWrite(KvTool& tool) {
  Console& c = tool.console;
  c.cls();
  c.locate(2, 1);
  c.printLine("KELVIDA.DTA IS INCOMPLETE: ONLY " + std::to_string(tool.config_leading_items) +
              " OF ITS 15 LEADING ITEMS CAN BE READ.");
  c.printLine("NO DIALYZER CAN BE READ EITHER. WRITING THE FILE NOW STORES THESE ITEMS EMPTY:");
  for (size_t i = tool.config_leading_items; i < kLeadingItems; ++i)
    c.printLine((i + 1 < 10 ? "      " : "     ") + std::to_string(i + 1) + "  " + kLeadingItemNames[i]);
  if (!tool.config_unread.empty()) c.printLine("WHAT COULD NOT BE READ IS KEPT BEHIND THEM AS IT STANDS.");
  c.newline();
  std::string answer = c.inputLine("WRITE KELVIDA.DTA ANYWAY? Y/N ('RETURN' FOR N): ");
  if (answer == "Y" || answer == "y") return true;
  c.newline();
  c.print("NOTHING WRITTEN: KELVIDA.DTA STAYS AS IT IS.  PRESS ANY KEY");
  waitKey(tool);
  return false;
}

void showMenu(KvTool& tool) {
  Console& c = tool.console;
  // The notice runs on into row 2, breaking between words.
  std::string row1 = "KELVIDA INSTALL/UTILITIES - settings, dialyzers and printer";
  c.print(row1 + std::string(Screen::kCols - 19 - row1.size(), ' '));
  c.print("codes of the unit, single-dialysis calculators and instruction sheets for staff");
  c.locate(3, 1);
  if (tool.config_notes[0].empty()) {
    c.print("Every change is written to KELVIDA.DTA at once; U starts KELVIDA, Q ends.");
  } else {
    for (int i = 0; i < 2; ++i) {
      c.locate(3 + i, 1);
      c.print(tool.config_notes[i].substr(0, Screen::kCols));
    }
  }
  c.locate(7, 1);
  c.print("                         MENU");
  for (int i = 0; i < 12; ++i) {
    c.locate(9 + i, 10);
    c.print(kEntries[i]);
  }
  c.locate(22, 10);
  c.print("U)  GO TO KELVIDA PROGRAM");
  c.locate(23, 10);
  c.print("Q)  QUIT");
}

// One turn of the cycle: the menu and the chosen entry. True to go on.
bool menuTurn(KvTool& tool, NextProgram* next) {
  Console& c = tool.console;
  c.cls();
  c.locate(1, 20);
  c.cursor(true);
  readConfig(tool);
  showMenu(tool);
  for (;;) {
    c.locate(24, 1);
    c.print(std::string(78, ' '));
    c.locate(24, 1);
    std::string answer = c.inputLine("                       SELECTION = ", false, true);
    if (answer == "U" || answer == "u") {
      HandOverBlock block = tool.block;
      block.data_directory = tool.data_directory;
      *next = Launch{ProgramId::Kelvida, block, {"EXAMPLE"}};
      return false;
    }
    if (answer == "Q" || answer == "q") {
      *next = std::nullopt;
      return false;
    }
    double choice = 0;
    try {
      choice = numericValue(answer);
    } catch (const Failure&) {
      continue;  // beyond single precision: far outside 1 to 12
    }
    if (choice < 1 || choice > 12) continue;
    int entry = roundWhole(choice);
    try {
      kScreens[entry - 1](tool);
    } catch (const Failure& f) {
      // An arithmetic failure that no step handles: reported, then restart.
      errorReport(tool, f, kPlaceMenu + entry);
    }
    return true;
  }
}

}  // namespace

std::string waitKey(KvTool& tool) {
  int key = tool.console.rawKey();
  if (key >= kExtendedKey)
    tool.last_key = std::string{'\0', static_cast<char>(key - kExtendedKey)};
  else
    tool.last_key = std::string(1, static_cast<char>(key));
  return tool.last_key;
}

void writeConfig(KvTool& tool) {
  tool.last_file = kConfigFileName;
  Configuration out = tool.config;
  out.data_directory = tool.data_directory;
  if (tool.config_leading_items < kLeadingItems && !confirmIncompleteWrite(tool)) throw Restart{};
  guarded(tool, kPlaceWriteConfig, [&] {
    // A directory handed over with a double quote cannot be stored (nor used).
    if (!storableItem(out.data_directory)) throw Failure(kBadFileName, kPlaceWriteConfig);
    writeConfiguration(tool.fs, out, tool.config_unread);
  });
  // Asked once: what was just written holds every leading item.
  tool.config_leading_items = kLeadingItems;
}

NextProgram runKvTool(Console& console, FileSystem& fs, HandOverBlock block,
                      const KvToolOptions& options) {
  KvTool tool{console, fs, block, options, {}, {}, 15, {}, block.data_directory, {}, {}};
  NextProgram next;
  try {
    for (;;) {
      try {
        if (!menuTurn(tool, &next)) return next;
      } catch (const Restart&) {
        // back to the top of the cycle, which reads the file again
      }
    }
  } catch (const EndTool&) {
    return std::nullopt;
  }
}

}  // namespace kv
