#pragma once
// The console both programs draw on: screen verbs, raw keys, typed lines,
// tone and printer.
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "console/screen_roles.h"
#include "console/terminal.h"

namespace kv {

// The keys of a screen, as F1 shows them over it.
struct HelpLine {
  const char* keys;     // "PgDn", "F10", "1-9"
  const char* meaning;  // what it does there, in the program's words
};
struct HelpPage {
  const char* screen;  // the screen's name in the overlay's frame
  std::vector<HelpLine> lines;
};

class Console {
 public:
  static constexpr size_t kMaxLine = 255;  // longest typed line

  Console(Terminal& terminal, PrinterPort& printer) : terminal_(terminal), printer_(printer) {}

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Terminal& terminal() { return terminal_; }
  PrinterPort& printer() { return printer_; }

  // Clears the screen; a print job's status line, not yet seen past a key,
  // stays on row 25 of the new screen.
  void cls();
  void locate(int row, int col) { screen_.locate(row, col); }
  void color(int fg) { screen_.color(fg); }
  void color(int fg, int bg) { screen_.color(fg, bg); }
  void color(ColourPair pair) { screen_.color(pair.fg, pair.bg); }
  void cursor(bool visible) { screen_.setCursorVisible(visible); }
  // Teletype output; the bell character (7) beeps instead of printing.
  void print(std::string_view text);
  void printLine(std::string_view text = {}) {
    print(text);
    screen_.newline();
  }
  void newline() { screen_.newline(); }
  // Text that comes from stored data (patient names, dialyzer names): every
  // byte shows as its PC glyph, so a stored 10 or 13 is a glyph, never a
  // line end, and 7 never beeps.
  void printStored(std::string_view text) { screen_.printGlyphs(text); }
  // A comma between two items of a plain output line: on to the next
  // 14-column print zone (a new line when the zone is off the screen).
  void nextZone();
  int row() const { return screen_.row(); }
  int col() const { return screen_.col(); }

  // Ends the current print job and, when there was one, says on row 25
  // where it went, without waiting for a key. Every print job ends here.
  void endPrintJob();

  // Brings the terminal up to date now, not at the next key wait: before
  // work that may take time (a print job, a file) and after each progress
  // line, so the screen shows what the program is doing.
  void present() { terminal_.present(screen_); }
  // The next key. F1 is taken here, inside every key wait of both programs:
  // it shows the keys of the screen in use over it until any key, then the
  // screen exactly as it was, and the wait goes on; no caller sees it.
  int rawKey();

  // The help page of the screen in use while the scope lasts; the page of
  // the screen around it comes back when it ends.
  class HelpScope {
   public:
    HelpScope(Console& console, const HelpPage& page)
        : console_(console), previous_(console.help_) {
      console.help_ = &page;
    }
    ~HelpScope() { console_.help_ = previous_; }
    HelpScope(const HelpScope&) = delete;
    HelpScope& operator=(const HelpScope&) = delete;

   private:
    Console& console_;
    const HelpPage* previous_;
  };
  const HelpPage* helpPage() const { return help_; }
  // Shows `page` over the screen until a key; the screen restored after.
  void showHelp(const HelpPage& page);
  void tone(int hz, int ms) { terminal_.tone(hz, ms); }
  void bell() { tone(800, 150); }

  // A typed-line prompt: the prompt is printed where the cursor stands
  // (followed by "? " when `question`), the user types a line ended by
  // Enter, and the line ends unless `stay_on_line`.
  std::string inputLine(std::string_view prompt, bool question = false, bool stay_on_line = false);
  // The same for a number: Enter alone gives 0, and text that is not a
  // number as a whole is refused with "?Redo from start" and asked again.
  double inputNumber(std::string_view prompt, bool question = false, bool stay_on_line = false);

 private:
  std::string readTypedLine();
  std::string readLineOnLastRow();
  void eraseBehindCursor();
  void showJobStatus();

  Terminal& terminal_;
  PrinterPort& printer_;
  Screen screen_;
  std::string job_status_;  // the last print job's status, until a key is read
  const HelpPage* help_ = nullptr;
};

}  // namespace kv
