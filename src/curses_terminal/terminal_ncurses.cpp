#define NCURSES_WIDECHAR 1
#include "curses_terminal/terminal_ncurses.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "curses_terminal/key_decode.h"
#include "curses_terminal/terminal_type.h"
#include "text/cp437.h"

namespace kv {

namespace {

// Restoring the terminal from a signal handler. A handler cannot be handed
// state, so what it needs is kept here, process-wide: the tty modes saved
// before the terminal library touched them and the bytes that end its
// display mode (attributes off, cursor on, keypad off, alternate screen
// off), taken from the terminal description at start. The handler only
// write()s those bytes and tcsetattr()s the modes, both async-signal-safe;
// endwin() is not, so it is used on the ordinary paths only.
struct RestoreState {
  int fd = -1;
  bool have_modes = false;
  termios modes{};
  char reset[512]{};
  size_t reset_len = 0;
  volatile sig_atomic_t active = 0;  // the display mode is on
  void (*before_death)() = nullptr;  // Options::before_signal_death
};
RestoreState g_restore;
bool g_open = false;  // one terminal at a time

// INT/TERM/HUP/QUIT end the program; the others are crashes. Each restores
// the terminal and dies of its signal as usual.
constexpr int kSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                            SIGABRT, SIGBUS,  SIGFPE, SIGILL};
constexpr size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction g_previous[kSignalCount];
std::terminate_handler g_previous_terminate = nullptr;

void restoreTerminalNow() {
  if (!g_restore.active) return;
  g_restore.active = 0;
  size_t done = 0;
  while (done < g_restore.reset_len) {
    ssize_t n = write(g_restore.fd, g_restore.reset + done, g_restore.reset_len - done);
    if (n <= 0 && errno != EINTR) break;
    if (n > 0) done += static_cast<size_t>(n);
  }
  if (g_restore.have_modes) tcsetattr(g_restore.fd, TCSANOW, &g_restore.modes);
}

extern "C" void restoreAndReraise(int sig) {
  int saved_errno = errno;
  if (g_restore.before_death) g_restore.before_death();
  restoreTerminalNow();
  errno = saved_errno;
  // SA_RESETHAND put the default action back; the signal is blocked while
  // this handler runs and takes that action once it returns.
  raise(sig);
}

// An exception leaving main ends in std::terminate: restore first, so that
// its message lands on the ordinary screen.
void restoreAndTerminate() {
  if (g_restore.before_death) g_restore.before_death();
  restoreTerminalNow();
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

// exit() called with the terminal still open skips the destructor.
extern "C" void restoreAtExit() { restoreTerminalNow(); }

void installSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = restoreAndReraise;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
  g_previous_terminate = std::set_terminate(restoreAndTerminate);
}

void removeSignalHandlers() {
  for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  std::set_terminate(g_previous_terminate);
  g_previous_terminate = nullptr;
}

// Appends a terminal capability string, without its padding ($<5>).
void appendCapability(std::string& out, const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return;
  for (; *s; ++s) {
    if (s[0] == '$' && s[1] == '<') {
      const char* end = std::strchr(s, '>');
      if (end) {
        s = end;
        continue;
      }
    }
    out.push_back(*s);
  }
}

void saveResetSequence() {
  std::string reset;
  appendCapability(reset, "sgr0");
  appendCapability(reset, "op");
  appendCapability(reset, "cnorm");
  appendCapability(reset, "rmkx");
  size_t before = reset.size();
  appendCapability(reset, "rmcup");
  if (reset.size() == before) reset += "\r\n";  // no alternate screen: start a fresh line
  g_restore.reset_len = std::min(reset.size(), sizeof g_restore.reset);
  std::memcpy(g_restore.reset, reset.data(), g_restore.reset_len);
}

// Only the character classes come from the environment: numbers are read
// and written with a decimal point whatever the user's locale says. Where
// the environment names no locale at all, the box-drawing characters still
// need UTF-8.
void chooseCharacterLocale() {
  std::setlocale(LC_CTYPE, "");
  const char* name = std::setlocale(LC_CTYPE, nullptr);
  bool plain = name && (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0);
  if (plain && std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// PC colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown,
// grey) as terminal colours.
constexpr short kCursesColor[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// On a monochrome terminal these backgrounds show as reverse video.
bool lightBackground(int bg) { return bg == 2 || bg == 3 || bg == 6 || bg == 7; }

}  // namespace

NcursesTerminal::NcursesTerminal() : NcursesTerminal(Options{}) {}

NcursesTerminal::NcursesTerminal(const Options& options) {
  if (g_open) throw std::logic_error("a terminal is already open");
  checkTerminalType(options.term, fileno(options.out));
  // A program started with its input or output redirected would run
  // blind, or draw its screens into a file.
  if (!::isatty(fileno(options.in))) throw TerminalUnusable("standard input is not a terminal");
  if (!::isatty(fileno(options.out))) throw TerminalUnusable("standard output is not a terminal");
  chooseCharacterLocale();
  g_restore = RestoreState{};
  fd_ = fileno(options.out);
  g_restore.fd = fd_;
  g_restore.have_modes = tcgetattr(g_restore.fd, &g_restore.modes) == 0;
  // Before newterm, so that the library leaves INT and TERM to us.
  catch_signals_ = options.catch_signals;
  g_restore.before_death = options.before_signal_death;
  if (catch_signals_) installSignalHandlers();
  screen_ = newterm(options.term, options.out, options.in);
  if (!screen_) {
    if (catch_signals_) removeSignalHandlers();
    throw TerminalUnusable(std::string("cannot use the terminal ") +
                           (options.term ? options.term : "named by TERM"));
  }
  g_open = true;
  static bool at_exit_registered = false;
  if (!at_exit_registered) at_exit_registered = std::atexit(restoreAtExit) == 0;

  // cbreak rather than raw: Ctrl+C still ends the program through SIGINT,
  // while Ctrl+Y reaches it as 25.
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(25);
  if (!options.monochrome && has_colors() && start_color() == OK) {
    color_ = true;
    colors_ = COLORS;
  }
  for (const KeySequence& seq : fallbackKeySequences())
    if (key_defined(seq.bytes) == 0) define_key(seq.bytes, seq.key_code);
  saveResetSequence();
  g_restore.active = 1;
  forgetDrawn();
}

NcursesTerminal::~NcursesTerminal() {
  if (!suspended_) endwin();
  g_restore.active = 0;
  delscreen(screen_);
  if (catch_signals_) removeSignalHandlers();
  g_open = false;
}

bool NcursesTerminal::fits() const { return LINES >= Screen::kRows && COLS >= Screen::kCols; }

void NcursesTerminal::forgetDrawn() {
  werase(stdscr);
  clearok(curscr, TRUE);
  drawn_valid_ = false;
  cursor_shown_ = -1;
}

void NcursesTerminal::showEnlargeMessage() {
  if (enlarge_shown_) return;
  forgetDrawn();
  std::string text = std::string(kEnlargeMessage) + " (it is now " + std::to_string(COLS) + "x" +
                     std::to_string(LINES) + ").";
  mvwaddstr(stdscr, 0, 0, text.c_str());
  if (LINES > 1) mvwaddstr(stdscr, 1, 0, kEndHint);
  curs_set(0);
  wrefresh(stdscr);
  enlarge_shown_ = true;
}

short NcursesTerminal::pairFor(int fg, int bg) {
  bool bright_colours = colors_ >= 16;
  int index = (bright_colours ? fg : fg & 7) + 16 * bg;
  if (pairs_[index] == 0) {
    if (next_pair_ >= COLOR_PAIRS) return 0;
    short f = static_cast<short>(kCursesColor[fg & 7] + (bright_colours && fg >= 8 ? 8 : 0));
    init_pair(next_pair_, f, kCursesColor[bg]);
    pairs_[index] = next_pair_++;
  }
  return pairs_[index];
}

void NcursesTerminal::drawCell(int row, int col, const Cell& cell) {
  int fg = cell.attr & 0x0F;
  int bg = (cell.attr >> 4) & 0x07;
  attr_t attrs = A_NORMAL;
  short pair = 0;
  if (color_) {
    pair = pairFor(fg, bg);
    if (fg >= 8 && colors_ < 16) attrs |= A_BOLD;
  } else {
    if (fg >= 8) attrs |= A_BOLD;
    if (lightBackground(bg)) attrs |= A_REVERSE;
  }
  wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.ch)), L'\0'};
  cchar_t c;
  setcchar(&c, text, attrs, pair, nullptr);
  // The bottom right cell reports an error (the cursor cannot move on) but is drawn.
  mvwadd_wch(stdscr, row - 1, col - 1, &c);
}

// A resize while the program is busy shows at the next key wait; drawing
// before that must not go by the old size.
void NcursesTerminal::followResize() {
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return;
  if (ws.ws_row == LINES && ws.ws_col == COLS) return;
  resizeterm(ws.ws_row, ws.ws_col);
  enlarge_shown_ = false;
  forgetDrawn();
}

void NcursesTerminal::present(const Screen& screen) {
  if (suspended_) return;
  followResize();
  if (!fits()) {
    showEnlargeMessage();
    return;
  }
  if (enlarge_shown_) {
    enlarge_shown_ = false;
    forgetDrawn();
  }
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kCols; ++c) {
      const Cell& cell = screen.at(r, c);
      Cell& shown = drawn_[(r - 1) * Screen::kCols + (c - 1)];
      if (drawn_valid_ && shown == cell) continue;
      drawCell(r, c, cell);
      shown = cell;
    }
  }
  drawn_valid_ = true;
  int visible = screen.cursorVisible() ? 1 : 0;
  if (visible != cursor_shown_) {
    curs_set(visible);
    cursor_shown_ = visible;
  }
  wmove(stdscr, screen.row() - 1, screen.col() - 1);
  wrefresh(stdscr);
}

int NcursesTerminal::readKey(const Screen& screen) {
  if (suspended_) resume();
  present(screen);
  for (;;) {
    wint_t ch = 0;
    errno = 0;
    int got = wget_wch(stdscr, &ch);
    if (got == ERR) {
      if (errno == EINTR) continue;
      throw TerminalLost();
    }
    bool function_key = got == KEY_CODE_YES;
    if (function_key && ch == KEY_RESIZE) {
      // The library has resized its windows; the display is unknown.
      enlarge_shown_ = false;
      forgetDrawn();
      present(screen);
      continue;
    }
    if (!fits()) continue;  // keys typed at the enlarge message are ignored
    if (int key = decodeKey(function_key, ch)) return key;
  }
}

void NcursesTerminal::tone(int, int) {
  // The terminal bell: its pitch and length are the terminal's.
  beep();
}

void NcursesTerminal::suspend() {
  if (suspended_) return;
  def_prog_mode();
  endwin();
  g_restore.active = 0;
  suspended_ = true;
}

void NcursesTerminal::resume() {
  if (!suspended_) return;
  reset_prog_mode();
  g_restore.active = 1;
  suspended_ = false;
  // The outside program drew over everything: send all of it again.
  clearok(curscr, TRUE);
  cursor_shown_ = -1;
  wrefresh(stdscr);
}

}  // namespace kv
