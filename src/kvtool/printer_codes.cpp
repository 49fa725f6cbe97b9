// Menu entry 2: choose a printer from KPRINT.DRV or type its codes.
#include "kvtool/printer_codes.h"
#include "base/places.h"

#include <cmath>
#include <vector>

#include "config/config_file.h"
#include "kvtool/error_report.h"
#include "kvtool/tool.h"
#include "text/numtext.h"

namespace kv {

namespace {

// Limit for one typed list, counted in items and not in bytes stored.
constexpr size_t kMaxCodes = 20;

// Ties a question to the record field its answer fills, so one loop can serve all the codes.
struct CodePrompt {
  const char* prompt;
  std::string PrinterRecord::*field;
};

// The questions appear in this order. The array size is fixed: with fewer rows than 11 the rest
// would hold null pointers, which the loop would use.
const CodePrompt kCodePrompts[11] = {
    {"ENTER CODE FOR PRINTER FORM FEED ", &PrinterRecord::form_feed},
    {"ENTER CODE FOR COMPRESSED (SMALL) PRINT ", &PrinterRecord::compressed_print},
    {"ENTER CODE FOR NORMAL (PICA) PRINT ", &PrinterRecord::normal_print},
    {"ENTER CODE FOR ELONGATED (ENLARGED) PRINT ", &PrinterRecord::elongated_print},
    {"ENTER CODE TO TURN ELONGATED PRINT OFF ", &PrinterRecord::elongated_off},
    {"ENTER CODE FOR UNIDIRECTIONAL PRINT ", &PrinterRecord::unidirectional},
    {"ENTER CODE FOR BIDIRECTIONAL PRINT ", &PrinterRecord::bidirectional},
    {"ENTER INITIAL CODE TO SET PRINTER MARGIN (IF ANY) ", &PrinterRecord::margin_init},
    {"ENTER ADDITIONAL CODE TO SET LEFT MARGIN AT COLUMN 0 (or 1) ", &PrinterRecord::margin_col0},
    {"ENTER ADDITIONAL CODE TO SET LEFT MARGIN AT COLUMN 5 ", &PrinterRecord::margin_col5},
    {"ENTER ADDITIONAL CODE TO SET LEFT MARGIN AT COLUMN 10 ", &PrinterRecord::margin_col10},
};

// Reads the file afresh on each call. The file name is set first because the error report names
// it.
std::vector<PrinterRecord> readPrinterList(KvTool& tool) {
  tool.last_file = kPrinterListFileName;
  std::string bytes =
      guarded(tool, place::kToolPrinterList, [&] { return tool.fs.readAll(kPrinterListFileName); });
  std::string problem;  // an incomplete last record is simply not listed
  return parsePrinterList(bytes, &problem);
}

// Fills the code fields of the current record but writes nothing; the caller does that once every
// answer is in. A Failure from a bad list therefore leaves before the file is touched.
void codeEntryScreen(KvTool& tool) {
  Console& c = tool.console;
  c.cls();
  c.printLine("ENTER DECIMAL CODES SEPARATED BY COMMAS (e.g. 27,38,107,50,83 for 'ESC'&k2S)");
  c.newline();
  c.printLine("PRESS 'RETURN' IF YOUR PRINTER DOES NOT HAVE THE INDICATED FUNCTION");
  c.newline();
  c.printLine("NOTE - you cannot enter '0'.  It will be ignored.  Use '1' if possible");
  c.printLine("   or decimal code '48'.");
  c.newline();
  for (const CodePrompt& p : kCodePrompts)
    tool.config.printer.*p.field = parseCodeList(c.inputLine(p.prompt), place::kToolPrinterCodes);
}

}  // namespace

// Splits the whole text first, then converts item by item. Enter alone gives a single empty item
// and so an empty string, which clears the field.
std::string parseCodeList(std::string_view text, int place) {
  std::vector<std::string_view> items;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    // Without a further comma, npos as the length takes the rest: "27,38" gives "27", then "38".
    items.push_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Empty items and zeros count too, so 21 items fail even if some would give no byte.
  if (items.size() > kMaxCodes) throw Failure(kSubscript, place);
  std::string bytes;
  for (std::string_view item : items) {
    // Rounding comes before the range check: 255.4 passes as 255.
    int code = roundWhole(numericValue(item));
    if (code < 0 || code > 255) throw Failure(kIllegalCall, place);
    if (code == '"') throw Failure(kQuoteNotStorable, place);
    // Zeros are dropped, not stored: "27,0,38" gives two bytes.
    if (code != 0) bytes.push_back(static_cast<char>(code));
  }
  return bytes;
}

// Lists the printers with one extra number for typed codes, then stores the chosen record or the
// typed codes.
void printerDriverScreen(KvTool& tool) {
  Console& c = tool.console;
  c.cls();
  std::vector<PrinterRecord> list = readPrinterList(tool);
  c.locate(kToolTitleRow, kToolTitleColumn);
  c.printLine("LIST OF PRINTERS");
  c.newline();
  for (size_t n = 1; n <= list.size(); ++n) {
    c.print(plainNumber(static_cast<int>(n)) + ")    ");
    // This overwrites the current record before anything is chosen. Leaving without a write relies
    // on the menu reading KELVIDA.DTA again.
    tool.config.printer = list[n - 1];  // the list is read into the printer record
    c.printLine(list[n - 1].printer_name);
  }
  // The number after the last printer: 6 for a list of five, 1 for an empty list.
  int own = static_cast<int>(list.size()) + 1;
  c.print(plainNumber(own) + ")    ");
  c.printLine("ENTER YOUR OWN PRINTER CODES");
  c.newline();
  double answer = 0;
  for (;;) {
    answer = c.inputNumber("SELECT PRINTER NUMBER, 'RETURN' FOR MAIN MENU: ");
    if (answer == 0) return;  // the menu re-reads the file
    if (answer == own) {
      codeEntryScreen(tool);
      writeConfig(tool);
      return;
    }
    // With five printers, 5.5 passes and 6.2 is asked again; exactly 6 was handled above.
    if (answer >= 1 && answer <= own) break;
  }
  // Rounding down keeps the choice within the list as shown, where 5.6 rounded to 6 would lie
  // beyond it.
  size_t chosen = static_cast<size_t>(std::floor(answer));  // 2.7 picks printer 2
  // Read again so that the record stored is the one the file holds now, not the one from when the
  // list was drawn.
  list = readPrinterList(tool);
  if (chosen > list.size()) return;  // the list got shorter meanwhile
  tool.config.printer = list[chosen - 1];
  writeConfig(tool);
}

}  // namespace kv
