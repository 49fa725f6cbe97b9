// The utilities' menu cycle: read KELVIDA.DTA, show the menu, run the chosen
// entry, and start over.
#include <string>
#include <vector>

#include "base/places.h"
#include "config/config_file.h"
#include "config/launch.h"
#include "console/menu.h"
#include "kvtool/error_report.h"
#include "kvtool/help_pages.h"
#include "kvtool/kvtool.h"
#include "kvtool/tool.h"
#include "text/numtext.h"

namespace kv {

namespace {

constexpr int kPlaceReadConfig = place::kToolReadConfig;
constexpr int kPlaceWriteConfig = place::kToolWriteConfig;
constexpr int kPlaceMenu = place::kToolMenu;

// The menu's entries, drawn from column 10 of their rows.
using ToolMenu = Menu<MenuOutcome (*)(KvTool&)>;

// U: KELVIDA starts with the block and the data directory of this program.
MenuOutcome startKelvida(KvTool& tool) {
  HandOverBlock block = tool.block;
  block.data_directory = tool.data_directory;
  return {true, Launch{ProgramId::Kelvida, block, {"EXAMPLE"}}};
}

MenuOutcome quit(KvTool&) { return {true, std::nullopt}; }

// "12)  ", " 1)  ", "U)  ": one-digit numbers line up on the last digit of
// the two-digit ones, the letters on their first.
std::string keyText(const std::string& key) {
  const bool one_digit = key.size() == 1 && key[0] >= '0' && key[0] <= '9';
  return (one_digit ? " " : "") + key + ")  ";
}

// The menu, drawn and dispatched from this one table. The numbered entries
// come first and in order: entry n is the table's n-th, and its failures
// are reported at place kPlaceMenu + n.
constexpr int kNumberedEntries = 12;
const ToolMenu& toolMenu() {
  static const ToolMenu menu(
      {
          {"1", "SET DISK DRIVE\\directory FOR DATA FILES", 9,
           backToMenu<KvTool, dataDirectoryScreen>},
          {"2", "SELECT PRINTER DRIVER", 10, backToMenu<KvTool, printerDriverScreen>},
          {"3", "LIST DIALYZERS", 11, backToMenu<KvTool, listDialyzers>},
          {"4", "ENTER NEW DIALYZERS", 12, backToMenu<KvTool, enterDialyzers>},
          {"5", "ESTIMATE DIALYZER MASS TRANSFER COEFFICIENTS", 13,
           backToMenu<KvTool, massTransferScreen>},
          {"6", "PRINT NURSE/TECH INSTRUCTION SHEET", 14,
           backToMenu<KvTool, nurseInstructionSheet>},
          {"7", "PRINT CLEARANCE/REFLOW INSTRUCTIONS", 15,
           backToMenu<KvTool, clearanceInstructions>},
          {"8", "CALCULATE UREA NITROGEN REMOVAL DURING A SINGLE DIALYSIS", 16,
           backToMenu<KvTool, ureaRemovalCalculator>},
          {"9", "CALCULATE VD FROM PRE AND POST-DIALYSIS BUN", 17,
           backToMenu<KvTool, volumeCalculator>},
          {"10", "CALCULATE AVERAGE BLOOD FLOW RATE", 18, backToMenu<KvTool, bloodFlowCalculator>},
          {"11", "CHANGE MODEL PARAMETERS", 19, backToMenu<KvTool, modelParameterScreen>},
          {"12", "SEE HANDBOOK", 20, backToMenu<KvTool, handbookScreen>},
          {"U", "GO TO KELVIDA PROGRAM", 22, startKelvida},
          {"Q", "QUIT", 23, quit},
      },
      10, keyText);
  return menu;
}

// The entry an answer chooses: a key as typed in either case, or a number
// from 1 to 12 rounded to the nearest entry; none for anything else.
const ToolMenu::Entry* chosenEntry(const std::string& answer) {
  const ToolMenu& menu = toolMenu();
  if (const ToolMenu::Entry* entry = menu.entryFor(upperCase(answer))) return entry;
  double choice = 0;
  try {
    choice = numericValue(answer);
  } catch (const Failure&) {
    return nullptr;  // beyond single precision: far outside 1 to 12
  }
  if (choice < 1 || choice > kNumberedEntries) return nullptr;
  return &menu.entries()[roundWhole(choice) - 1];
}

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
  tool.config_as_read = tool.config;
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
  c.printLine("NO DIALYZER CAN BE READ EITHER. WHAT THE CHANGE DOES NOT SET IS STORED EMPTY:");
  for (size_t i = tool.config_leading_items; i < kLeadingItems; ++i)
    c.printLine((i + 1 < 10 ? "      " : "     ") + std::to_string(i + 1) + "  " +
                kLeadingItemNames[i]);
  if (!tool.config_unread.empty())
    c.printLine("WHAT COULD NOT BE READ IS KEPT BEHIND THEM AS IT STANDS.");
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
  toolMenu().draw(c);
}

// One turn of the cycle: the menu and the chosen entry. True to go on.
bool menuTurn(KvTool& tool, NextProgram* next) {
  Console& c = tool.console;
  Console::HelpScope help(c, toolMenuHelp());
  c.cls();
  c.locate(kToolTitleRow, kToolTitleColumn);
  c.cursor(true);
  readConfig(tool);
  showMenu(tool);
  const ToolMenu& menu = toolMenu();
  const ToolMenu::Entry& entry = menu.choose(
      [&] {
        c.locate(kUpperStatusRow, 1);
        c.print(std::string(78, ' '));
        c.locate(kUpperStatusRow, 1);
        return c.inputLine("                       SELECTION = ", false, true);
      },
      chosenEntry);
  const int number = static_cast<int>(menu.indexOf(entry)) + 1;
  MenuOutcome outcome =
      menu.runEntry(c, toolEntryHelp(number), entry, [&](const ToolMenu::Entry& e) {
        try {
          return e.action(tool);
        } catch (const Failure& f) {
          // An arithmetic failure that no step handles: reported, then restart.
          errorReport(tool, f, kPlaceMenu + number);
          return MenuOutcome{};
        }
      });
  if (outcome.ends) *next = outcome.next;
  return !outcome.ends;
}

}  // namespace

std::string waitKey(KvTool& tool) {
  int key = tool.console.rawKey();
  if (key >= kPcLetter)  // a letter beyond ASCII, as typed
    tool.last_key = std::string(1, static_cast<char>(key - kPcLetter));
  else if (key >= kExtendedKey)
    tool.last_key = std::string{'\0', static_cast<char>(key - kExtendedKey)};
  else
    tool.last_key = std::string(1, static_cast<char>(key));
  return tool.last_key;
}

namespace {

bool sameDialyzer(const DialyzerEntry& a, const DialyzerEntry& b) {
  return a.name == b.name && a.ka == b.ka;
}
bool sameParameters(const ModelParameterTexts& a, const ModelParameterTexts& b) {
  return a.slope == b.slope && a.intercept == b.intercept;
}

// `now` (the file as it is) with what this session changed from `before`
// (the file as it read it) to `mine`: whole parts, and dialyzers entry by
// entry; entries this session added come after all the file holds now.
// Applied twice it changes nothing more (a write tried again after its
// rename took place adds no dialyzer twice): an added entry the file
// already holds behind what this session read is not added again.
Configuration withChanges(Configuration now, const Configuration& before,
                          const Configuration& mine) {
  if (!(mine.printer == before.printer)) now.printer = mine.printer;
  if (mine.data_directory != before.data_directory) now.data_directory = mine.data_directory;
  if (!sameParameters(mine.parameters, before.parameters)) now.parameters = mine.parameters;
  const size_t read = before.dialyzers.size();
  std::vector<bool> matched(now.dialyzers.size(), false);
  for (size_t i = 0; i < mine.dialyzers.size(); ++i) {
    const DialyzerEntry& entry = mine.dialyzers[i];
    if (i < read) {
      if (!sameDialyzer(entry, before.dialyzers[i]) && i < now.dialyzers.size())
        now.dialyzers[i] = entry;
      continue;
    }
    bool there = false;
    for (size_t j = read; j < matched.size() && !there; ++j) {
      if (!matched[j] && sameDialyzer(now.dialyzers[j], entry)) there = matched[j] = true;
    }
    if (!there) now.dialyzers.push_back(entry);
  }
  return now;
}

}  // namespace

void writeConfig(KvTool& tool) {
  tool.last_file = kConfigFileName;
  Configuration mine = tool.config;
  mine.data_directory = tool.data_directory;
  if (tool.config_leading_items < kLeadingItems && !confirmIncompleteWrite(tool)) throw Restart{};
  guarded(tool, kPlaceWriteConfig, [&] {
    // A directory handed over with a double quote cannot be stored (nor used).
    if (!storableItem(mine.data_directory)) throw Failure(kBadFileName, kPlaceWriteConfig);
    LockFile lock = tool.fs.lockFolder("");
    Configuration out = mine;
    std::string unread = tool.config_unread;
    if (tool.fs.exists(kConfigFileName)) {
      ConfigRead now = scanConfigurationFile(tool.fs, kToolDialyzerPlaces);
      // A file whose leading items cannot all be read is written from this
      // session's values, as asked above.
      if (now.leading_items == kLeadingItems) {
        out = withChanges(std::move(now.config), tool.config_as_read, mine);
        unread = std::move(now.unread);
      }
    }
    writeConfigurationJournaled(tool.fs, out, unread, "kv-tool", &lock);
    tool.config = out;
    tool.config_as_read = out;
    tool.config_unread = std::move(unread);
  });
  // Asked once: what was just written holds every leading item.
  tool.config_leading_items = kLeadingItems;
}

NextProgram runKvTool(Console& console, FileSystem& fs, HandOverBlock block,
                      const KvToolOptions& options) {
  KvTool tool{console, fs, block, options, {}, {}, 15, {}, block.data_directory, {}, {}, {}};
  // What a KELVIDA.DTA write cut short by a crash or a kill left behind.
  fs.removeStaleTemporaries("", kStaleTemporaryAge);
  configurationJournal(fs, "kv-tool").settleOpen();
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
