// Menu entries 6 and 7: instruction sheets for the staff, printed as they
// are in any number of copies, each between the margin and form-feed strings.
#include <string_view>
#include <vector>

#include "base/places.h"
#include "kvtool/error_report.h"
#include "kvtool/tool.h"
#include "print/page_writer.h"
#include "text/numtext.h"

namespace kv {

namespace {

constexpr int kPlacePrint = place::kToolPrint;
constexpr double kMostCopies = 99;

// The lines of a text file, each without its line end (CR LF or LF).
std::vector<std::string> textLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

void printCopies(KvTool& tool, const std::string& file, double copies) {
  tool.last_file = file;
  // A failure that restarts at the menu leaves the job here, ended: what
  // was sent stays printed.
  PrintJob job(tool.console, tool.config.printer,
               jobLabel("KV-TOOL", "INSTRUCTIONS", "instruction sheet", file));
  PageWriter page(job);
  auto send = [&](auto op) { guarded(tool, kPlacePrint, op); };
  for (int copy = 1; copy <= copies; ++copy) {
    send([&] { job.control(PrinterControl::MarginCol5); });
    std::string bytes = guarded(tool, kPlacePrint + 1, [&] { return tool.fs.readAll(file); });
    for (const std::string& line : textLines(bytes)) send([&] { page.line(line); });
    send([&] { job.control(PrinterControl::MarginCol0); });
    send([&] { page.formFeed(); });
  }
  guarded(tool, kPlacePrint + 2, [&] { job.finish(); });
}

void copyDialogue(KvTool& tool, const std::string& file, std::string_view title) {
  Console& c = tool.console;
  double copies = 0;
  do {  // a count above 99 is a slip of the keys; 1E30 copies would never end
    c.cls();
    c.locate(kNoticeRow, 15);
    copies = c.inputNumber("ENTER NUMBER OF COPIES TO PRINT, 'RETURN' TO QUIT: ");
  } while (copies > kMostCopies);
  if (copies == 0) return;
  c.locate(14, 23);
  c.print("PREPARE PRINTER THEN PRESS 'RETURN'");
  if (waitKey(tool) == "\x1b") return;
  c.cls();
  c.locate(kNoticeRow, 20);
  c.print("PRINTING " + plainNumber(static_cast<float>(copies)) + std::string(title));
  c.present();
  printCopies(tool, file, copies);
}

}  // namespace

void nurseInstructionSheet(KvTool& tool) {
  Console& c = tool.console;
  c.cls();
  c.locate(kNoticeRow, 1);
  c.print("PRE-POST-PRE (A) or POST-PRE-POST (B), enter A or B [A] ");
  for (;;) {
    std::string key = waitKey(tool);
    if (key == "\x1b") return;
    if (key == "\r" || key == "A")
      return copyDialogue(tool, "INSTRUCT.TXT", "COPIES OF INSTRUCTION SHEET");
    if (key == "B") return copyDialogue(tool, "INSTRUC2.TXT", "COPIES OF INSTRUCTION SHEET");
  }
}

void clearanceInstructions(KvTool& tool) {
  copyDialogue(tool, "CLEARANC", "COPIES OF CLEARANCE INSTRUCTIONS");
}

}  // namespace kv
