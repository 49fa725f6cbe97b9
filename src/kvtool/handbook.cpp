// Menu entry 12: the handbook, shown by an outside pager run without a
// shell, or page by page on the console when no pager is installed.
#include <string>
#include <vector>

#include "base/places.h"
#include "kvtool/error_report.h"
#include "kvtool/tool.h"
#include "platform/process.h"

namespace kv {

namespace {

constexpr const char* kHandbook = "HANDBOOK.TXT";
// Leaves row 24 free for the prompt.
constexpr int kPageRows = 23;

// The text cut into screen rows of at most 80 columns (tabs to 8 columns).
std::vector<std::string> screenRows(const std::string& bytes) {
  std::vector<std::string> rows;
  std::string row;
  auto flush = [&] {
    rows.push_back(row);
    row.clear();
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    char ch = bytes[i];
    if (ch == '\r') continue;
    if (ch == '\n') {
      flush();
      continue;
    }
    if (ch == '\t') {
      // Adds at least one blank: a tab after 3 characters adds 5, a tab after 8 adds 8.
      do row += ' ';
      while (row.size() % 8 != 0 && row.size() < Screen::kCols);
    } else if (ch == '\f') {
      continue;
    } else {
      row += ch;
    }
    if (row.size() >= Screen::kCols) {
      // A line of exactly 80 characters is left for its own line end to flush; flushing here too
      // would add an empty row. A line of 81 gives a row of 80 and a row of 1.
      bool line_ends = i + 1 < bytes.size() && (bytes[i + 1] == '\n' || bytes[i + 1] == '\r');
      if (!line_ends) flush();
    }
  }
  // Keeps a last line that has no line end.
  if (!row.empty()) flush();
  return rows;
}

// The console pager: 23 rows a page; Esc or Q stops.
void pageOnConsole(KvTool& tool, const std::string& bytes) {
  Console& c = tool.console;
  std::vector<std::string> rows = screenRows(bytes);
  for (size_t top = 0; top < rows.size(); top += kPageRows) {
    c.cls();
    for (size_t i = top; i < rows.size() && i < top + kPageRows; ++i) {
      c.locate(static_cast<int>(i - top) + 1, 1);
      c.print(rows[i]);
    }
    // The last page gets no prompt: 50 rows show as 23, 23 and 4, with two prompts.
    if (top + kPageRows >= rows.size()) break;
    c.locate(kUpperStatusRow, 1);
    c.print("-- MORE --  any key: next page, Q or ESC: end of the handbook");
    std::string key = waitKey(tool);
    if (key == "\x1b" || key == "Q" || key == "q") break;
  }
  c.locate(kUpperStatusRow, 1);
  c.print(std::string(kStatusRowBlanks, ' '));
  c.locate(23, 1);
}

}  // namespace

void handbookScreen(KvTool& tool) {
  Console& c = tool.console;
  c.newline();
  // Set first, because the error report takes the file name from here.
  tool.last_file = kHandbook;
  // The check runs inside guarded() so that a missing handbook is reported before any pager
  // starts.
  std::string path = guarded(tool, place::kToolHandbook, [&] {
    if (!tool.fs.exists(kHandbook)) throw Failure(kFileNotFound, place::kToolHandbook);
    return tool.fs.resolve(kHandbook).string();
  });
  bool shown = false;
  for (const std::string& pager : tool.options.pagers) {
    if (!programAvailable(pager)) continue;
    // The pager needs the terminal to itself, so the console lets go of it until the program has
    // ended.
    c.terminal().suspend();
    int status = runProgram({pager, path});
    c.terminal().resume();
    // A negative status moves on to the next pager; any other exit status counts as shown.
    if (status >= 0) {
      shown = true;
      break;
    }
  }
  // The file is read only when no pager has shown it.
  if (!shown)
    pageOnConsole(tool,
                  guarded(tool, place::kToolHandbook, [&] { return tool.fs.readAll(kHandbook); }));
  c.newline();
  c.locate(kUpperStatusRow, 1);
  c.print("............... press any key to continue");
  waitKey(tool);
}

}  // namespace kv
