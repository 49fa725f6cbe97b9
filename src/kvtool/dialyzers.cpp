// Menu entries 3 and 4: the dialyzer table, listed in two columns, with an
// entry added at the end or replaced in place.
#include <algorithm>
#include <string>

#include "config/config_file.h"
#include "kvtool/error_report.h"
#include "kvtool/tool.h"
#include "records/record_fields.h"
#include "text/numtext.h"

namespace kv {

namespace {

constexpr size_t kListPlaces = 36;  // two columns of 18
// A table name is what the patient record's Dialyzer field holds.
constexpr size_t kDialyzerNameWidth = recordField(&PatientRecord::dialyzer).width;

int listRow(size_t i) { return 5 + static_cast<int>((i - 1) % 18); }
int listCol(size_t i) { return i <= 18 ? 1 : 40; }

void showListing(KvTool& tool) {
  Console& c = tool.console;
  const DialyzerTable& table = tool.config.dialyzers;
  c.cls();
  c.locate(kToolTitleRow, kToolTitleColumn);
  c.print("LISTING OF DIALYZERS");
  c.locate(3, 10);
  c.print("NAME            KA (ml/min)");
  // A hand-made file may hold up to 50; only 36 places exist on the screen.
  size_t shown = std::min(table.size(), kListPlaces);
  for (size_t i = 1; i <= shown; ++i) {
    c.locate(listRow(i), listCol(i));
    c.print("( " + picture("##", static_cast<double>(i)) + " )    " + table[i - 1].name);
    c.nextZone();
    c.printLine(plainNumber(table[i - 1].ka));
  }
  if (table.size() > kListPlaces) {
    c.locate(23, 1);
    c.print("ONLY THE FIRST 36 OF " + numberText(static_cast<int>(table.size())) +
            " DIALYZERS ARE LISTED");
  }
}

}  // namespace

void listDialyzers(KvTool& tool) {
  showListing(tool);
  tool.console.locate(kUpperStatusRow, 1);
  tool.console.print("PRESS ANY KEY TO CONTINUE");
  waitKey(tool);
}

void enterDialyzers(KvTool& tool) {
  Console& c = tool.console;
  DialyzerTable& table = tool.config.dialyzers;
  showListing(tool);
  size_t count = table.size();
  if (count >= kListPlaces) {
    c.locate(kUpperStatusRow, 1);
    c.print("MAXIMUM NUMBER OF DIALYZERS REACHED, PRESS ANY KEY FOR MENU");
    waitKey(tool);
    return;
  }
  if (count == 0)
    c.locate(5, 1);
  else
    c.locate(listRow(count) + 1, listCol(count));
  c.printLine("( " + picture("##", static_cast<double>(count + 1)) + " )        ADD NEW DIALYZER");

  double answer = 0;
  for (;;) {
    c.locate(kUpperStatusRow, 1);
    c.print(std::string(kStatusRowBlanks, ' '));
    c.locate(kUpperStatusRow, 1);
    // A non-number is asked again here like a number out of range: the
    // usual "?Redo from start" would scroll the listing off the screen.
    std::string typed =
        c.inputLine("ENTER NUMBER OF DIALYZER TO REPLACE OR 'RETURN' FOR MAIN MENU ", false, true);
    if (!isNumberText(typed, &answer)) continue;
    if (answer == 0) return;
    if (answer >= 1 && answer <= static_cast<double>(count + 1)) break;
  }
  size_t number = static_cast<size_t>(roundWhole(answer));
  if (number == count + 1) table.push_back({});  // exists from here on
  DialyzerEntry& entry = table[number - 1];

  for (;;) {
    c.cls();
    c.locate(kNoticeRow, 54);
    c.print(entry.name);
    c.locate(kNoticeRow, 10);
    std::string name = c.inputLine("ENTER NAME OF DIALYZER (" + std::to_string(kDialyzerNameWidth) +
                                   " CHARACTER'S MAX): ");
    if (name.size() > kDialyzerNameWidth) {
      c.print("INPUT STRING TOO LONG, PRESS ANY KEY TO TRY AGAIN");
      waitKey(tool);
      continue;
    }
    if (!storableItem(name)) {  // KELVIDA.DTA cannot carry it
      c.print("\a");
      continue;
    }
    if (!name.empty()) entry.name = name;
    break;
  }
  c.locate(14, 20);
  entry.ka = static_cast<float>(c.inputNumber("ENTER MASS TRANSFER COEFFICIENT: "));
  writeConfig(tool);
}

}  // namespace kv
