#pragma once
// The real terminal: ncursesw draws the Screen and reads the keyboard.
#include <array>
#include <cstdio>
#include <stdexcept>

#include "console/screen.h"
#include "console/terminal.h"
#include "curses_terminal/terminal_type.h"

struct screen;  // the terminal library's SCREEN

namespace kv {

// The terminal went away while a key was awaited (end of input).
struct TerminalLost : std::runtime_error {
  TerminalLost() : std::runtime_error("the terminal is gone") {}
};

class NcursesTerminal : public Terminal {
 public:
  struct Options {
    std::FILE* out = stdout;
    std::FILE* in = stdin;
    const char* term = nullptr;  // nullptr: $TERM
    // Restore the terminal on INT/TERM/HUP/QUIT and on crashes, then die of
    // the signal as usual. Only one terminal may be open at a time.
    bool catch_signals = true;
    // With catch_signals: run first by the handler of a signal that ends
    // the program (and before std::terminate). Must be async-signal-safe.
    void (*before_signal_death)() = nullptr;
    // No colours, whatever the terminal can: bold and reverse show what
    // colours would (NO_COLOR, --no-color).
    bool monochrome = false;
  };

  // The process's own terminal (stdin/stdout, $TERM). TerminalUnusable when
  // the terminal cannot show the screen, or standard input or output is
  // not a terminal (a file, a pipe); nothing is written to it then.
  NcursesTerminal();
  explicit NcursesTerminal(const Options& options);
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  void present(const Screen& screen) override;
  int readKey(const Screen& screen) override;
  void tone(int hz, int ms) override;
  bool colorCapable() const override { return color_; }
  void suspend() override;
  void resume() override;

  static constexpr const char* kEnlargeMessage = "Please enlarge the terminal to 80x25";
  static constexpr const char* kEndHint = "Ctrl+C ends the program.";

 private:
  bool fits() const;
  void followResize();
  void showEnlargeMessage();
  void forgetDrawn();
  void drawCell(int row, int col, const Cell& cell);
  short pairFor(int fg, int bg);

  ::screen* screen_ = nullptr;
  int fd_ = -1;
  std::array<Cell, Screen::kRows * Screen::kCols> drawn_{};  // what the display shows
  bool drawn_valid_ = false;
  bool enlarge_shown_ = false;
  bool suspended_ = false;
  bool catch_signals_ = false;
  bool color_ = false;
  int colors_ = 0;
  int cursor_shown_ = -1;              // last curs_set value, -1 unknown
  std::array<short, 16 * 8> pairs_{};  // colour pair of fg + 16 * bg, 0 none yet
  short next_pair_ = 1;
};

}  // namespace kv
