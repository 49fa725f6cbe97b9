// The ncurses backend on a pseudo-terminal: what it sends, what it reads,
// and the terminal it leaves behind.
#include "curses_terminal/terminal_ncurses.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <regex>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

#include "console/screen.h"

namespace kv {
namespace {

// A pseudo-terminal: the backend gets the slave side, the test plays the
// terminal on the master side.
class Pty {
 public:
  // The slave can be opened only after grantpt() and unlockpt(), in this order. O_NOCTTY on both
  // opens keeps the pair from becoming the test's controlling terminal. The size is set before any
  // backend is built on it.
  Pty(int rows, int cols) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) std::abort();
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave_ < 0) std::abort();
    resize(rows, cols);
    // Each stream gets its own duplicate of the descriptor, so closing the stream leaves slave_
    // open. modes() needs it, and it keeps the line up after a child that held the terminal is
    // gone.
    out_ = fdopen(dup(slave_), "w");
    in_ = fdopen(dup(slave_), "r");
  }
  // The streams given out by options() end here, so a terminal built on them has to go first. The
  // tests declare the Pty before the terminal, and reverse destruction order does the rest.
  ~Pty() {
    std::fclose(out_);
    std::fclose(in_);
    close(slave_);
    close(master_);
  }
  // The kernel signals a size change only to the foreground group of a controlling terminal, which
  // this pair is not. So no SIGWINCH follows from here, and a test that needs one sends it itself.
  void resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  NcursesTerminal::Options options(const char* term = "xterm-256color",
                                   bool signals = false) const {
    NcursesTerminal::Options o;
    o.out = out_;
    o.in = in_;
    o.term = term;
    o.catch_signals = signals;
    return o;
  }
  // Everything the backend sent until it has been quiet for a while.
  std::string drain(int quiet_ms = 80) {
    std::string got;
    pollfd p{master_, POLLIN, 0};
    char buf[4096];
    // The wait starts anew for each chunk, so quiet_ms bounds the silence after the last byte, not
    // the whole call. If nothing was sent, the result is empty after one wait.
    while (poll(&p, 1, quiet_ms) > 0 && (p.revents & POLLIN)) {
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }
  // Drains until `text` has been sent (or `ms` passed); returns all of it.
  std::string waitFor(const std::string& text, int ms = 3000) {
    std::string got;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The search covers everything gathered so far, so text split over two drains is still found.
    // The deadline is looked at only between drains. On a timeout the caller gets what did arrive,
    // and its own expectation has to fail.
    while (got.find(text) == std::string::npos && std::chrono::steady_clock::now() < end)
      got += drain(50);
    return got;
  }
  void type(const std::string& bytes) {
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::abort();
  }
  // The modes belong to the terminal device, not to a descriptor, so changes made by the backend,
  // even in a forked child, are seen through slave_.
  termios modes() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }

 private:
  int master_ = -1, slave_ = -1;
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
};

// A menu-like screen: a double frame, a title, ten items and a status row.
Screen menuScreen() {
  // Text is given in code page 437 bytes: C9, CD and BB are the top corners and line, one corner +
  // 78 + one corner = 80 columns.
  Screen s;
  s.color(15, 1);
  s.cls();
  s.locate(1, 1);
  s.print("\xC9" + std::string(78, '\xCD') + "\xBB");
  for (int r = 2; r <= 23; ++r) {
    s.locate(r, 1);
    s.print("\xBA");
    s.locate(r, 80);
    s.print("\xBA");
  }
  s.locate(24, 1);
  s.print("\xC8" + std::string(78, '\xCD') + "\xBC");
  s.color(14, 1);
  s.locate(3, 35);
  s.print("MAIN MENU");
  s.color(7, 1);
  for (int i = 0; i < 10; ++i) {
    s.locate(6 + i, 20);
    s.print(std::to_string(i) + "  MENU ITEM NUMBER " + std::to_string(i) + " OF THE LIST");
  }
  s.color(0, 7);
  s.locate(25, 1);
  s.print(" SELECTION = " + std::string(30, ' ') + "\xDB");
  // " SELECTION = " is 13 characters long, so column 14 is the first cell of the input field. The
  // cursor is left there, and a later print("7") on this screen changes just that cell.
  s.locate(25, 14);
  return s;
}

TEST(NcursesTerminal, OneChangedCellSendsFarLessThanAFullRedraw) {
  Pty pty(25, 80);
  NcursesTerminal term(pty.options());
  // The start-up sequences are thrown away here, so that the sizes below count only what present()
  // sends.
  pty.drain();
  Screen s = menuScreen();
  term.present(s);
  std::string full = pty.drain();

  s.print("7");  // one key typed into the selection field
  term.present(s);
  std::string one = pty.drain();

  // The same screen a second time: present() has to compare with what the terminal already shows
  // and send nothing, not even a cursor move.
  term.present(s);
  std::string none = pty.drain();

  std::cout << "one changed cell sends: " << testing::PrintToString(one) << "\n";
  std::cout << "bytes sent: full menu " << full.size() << ", one changed cell " << one.size()
            << ", unchanged screen " << none.size() << "\n";
  // The limit leaves room for a cursor move and a few attribute changes around the one character,
  // but not for a redrawn row of 80.
  EXPECT_LT(one.size(), 40u) << one;
  EXPECT_GT(full.size(), 40 * one.size());
  EXPECT_EQ(none.size(), 0u) << none;
  EXPECT_NE(one.find('7'), std::string::npos);
  EXPECT_EQ(one.find("MAIN MENU"), std::string::npos);
}

TEST(NcursesTerminal, DrawsFramesAndBlocksAsUnicode) {
  Pty pty(25, 80);
  NcursesTerminal term(pty.options());
  EXPECT_TRUE(term.colorCapable());
  pty.drain();
  term.present(menuScreen());
  std::string out = pty.drain();
  for (const char* utf8 : {"\u2554\u2550\u2550", "\u2557", "\u2551", "\u255A", "\u255D", "\u2588"})
    EXPECT_NE(out.find(utf8), std::string::npos) << utf8;
  EXPECT_NE(out.find("MAIN MENU"), std::string::npos);
  EXPECT_NE(out.find("SELECTION ="), std::string::npos);
  // In UTF-8 the frame characters start with E2 95 and the block with E2 96, so a CD in the output
  // can only be an untranslated screen byte.
  EXPECT_EQ(out.find('\xCD'), std::string::npos) << "a raw PC byte reached the terminal";
}

TEST(NcursesTerminal, MonochromeTerminalShowsLightBackgroundsReversed) {
  Pty pty(25, 80);
  NcursesTerminal term(pty.options("vt100"));
  EXPECT_FALSE(term.colorCapable());
  pty.drain();
  Screen s;
  s.color(0, 7);
  s.locate(25, 1);
  s.print("STATUS");
  term.present(s);
  std::string out = pty.drain();
  // Reverse video may be switched on by itself or together with a reset in one sequence, and
  // either form counts.
  size_t reverse = out.find("\033[7m");
  if (reverse == std::string::npos) reverse = out.find("\033[0;7m");
  ASSERT_NE(reverse, std::string::npos) << out;
  EXPECT_LT(reverse, out.find("STATUS"));
}

// NO_COLOR or --no-color: a terminal that has colours shows none, only
// bold and reverse, as a monochrome one does.
TEST(NcursesTerminal, MonochromeWhenAskedOnAColourTerminal) {
  Pty pty(25, 80);
  NcursesTerminal::Options options = pty.options("xterm-256color");
  // The terminal type stays xterm-256color, so the missing colours below come from this option
  // alone and not from the terminal description, as they do with vt100.
  options.monochrome = true;
  NcursesTerminal term(options);
  EXPECT_FALSE(term.colorCapable());
  pty.drain();
  Screen s;
  s.color(4, 1);
  s.print("RED ON BLUE");
  s.color(15, 0);
  s.locate(3, 1);
  s.print("BRIGHT WHITE");
  s.color(0, 7);
  s.locate(25, 1);
  s.print("STATUS");
  term.present(s);
  const std::string out = pty.drain();
  // No select-graphic-rendition with a colour: 30-37, 40-47, 90-97, 38/48.
  const std::regex colour("\033\\[([0-9]*;)*(3[0-8]|4[0-8]|9[0-7])[;m]");
  EXPECT_FALSE(std::regex_search(out, colour)) << out;
  EXPECT_TRUE(std::regex_search(out, std::regex("\033\\[([0-9]*;)*1[;m]")))
      << "bright white is bold: " << out;
  EXPECT_TRUE(std::regex_search(out, std::regex("\033\\[([0-9]*;)*7[;m]"))) << "reversed: " << out;
  EXPECT_NE(out.find("RED ON BLUE"), std::string::npos);
}

TEST(NcursesTerminal, ReadsKeysAsPcKeys) {
  Pty pty(25, 80);
  NcursesTerminal term(pty.options());
  Screen s;
  const std::pair<std::string, int> cases[] = {
      {"\r", 13},
      {"\n", 13},
      {"\x7f", 8},
      {"\x08", 8},
      {"\x19", 25},
      {"a", 'a'},
      {"\x1b", 27},
      {"\033OA", extended(72)},
      {"\033[A", extended(72)},
      {"\033[B", extended(80)},
      {"\033OD", extended(75)},
      {"\033OC", extended(77)},
      {"\033OH", extended(71)},
      {"\033[1~", extended(71)},
      {"\033[7~", extended(71)},
      {"\033OF", extended(79)},
      {"\033[4~", extended(79)},
      {"\033[8~", extended(79)},
      {"\033[5~", extended(73)},
      {"\033[6~", extended(81)},
      {"\033[2~", extended(82)},
      {"\033[3~", extended(83)},
      {"\033OP", extended(59)},
      {"\033[[A", extended(59)},
      {"\033[20~", extended(67)},
      {"\033[21~", extended(68)},
      {"\033[24~", extended(68)},
      {"\x06", extended(68)},
      // letters beyond ASCII as their PC codes (Ä never as Ins), or their
      // plain letter; other characters beyond ASCII never arrive: the next key does
      {"\xC3\xA9", pcLetter(130)},
      {"\xC3\x84", pcLetter(142)},
      {"\xC5\x81", 'L'},
      {"\xE2\x95\x94y", 'y'},
  };
  // One terminal serves all cases in turn, so a byte left over from one case would turn up as a
  // wrong key in the next. A lone ESC has to be returned before the next bytes are typed, so it
  // cannot join them into a sequence. In the last case the frame character decodes to 0 and is
  // skipped, and the same readKey() call goes on to return 'y'.
  for (const auto& [bytes, raw] : cases) {
    pty.type(bytes);
    EXPECT_EQ(term.readKey(s), raw)
        << "sent " << (bytes[0] == '\033' ? "ESC" + bytes.substr(1) : bytes);
  }
}

TEST(NcursesTerminal, SmallTerminalShowsEnlargeMessageAndIgnoresKeysUntilResized) {
  Pty pty(20, 70);
  NcursesTerminal term(pty.options());
  pty.drain();
  Screen s = menuScreen();
  int key = 0;
  // readKey() blocks until a key counts, so it runs in its own thread while the test plays the
  // terminal. Until the join the test touches only the Pty, and key is read only afterwards.
  std::thread reader([&] { key = term.readKey(s); });
  std::string before = pty.waitFor("Please enlarge the terminal to 80x25");
  EXPECT_NE(before.find("Please enlarge the terminal to 80x25 (it is now 70x20)"),
            std::string::npos)
      << before;
  pty.waitFor("Ctrl+C ends the program.");
  EXPECT_EQ(before.find("MAIN MENU"), std::string::npos);
  pty.type("q");  // ignored while the terminal is too small
  // This pause lets the reader take and drop the "q" while the terminal is still too small. Read
  // after the resize, it would be returned in place of the "z".
  pty.drain(150);

  pty.resize(25, 80);
  // The signal goes to the reading thread itself, since that is the one whose wait has to be
  // interrupted to notice the new size.
  pthread_kill(reader.native_handle(), SIGWINCH);
  std::string after = pty.waitFor("SELECTION =");
  EXPECT_NE(after.find("MAIN MENU"), std::string::npos);
  pty.type("z");
  reader.join();
  EXPECT_EQ(key, 'z');
}

TEST(NcursesTerminal, DrawingFollowsAResizeOutsideAKeyWait) {
  Pty pty(25, 80);
  NcursesTerminal term(pty.options());
  Screen s = menuScreen();
  term.present(s);
  pty.drain();
  pty.resize(24, 80);
  // No SIGWINCH was sent, so present() has to find the new size by itself. The screen has not
  // changed since the last call, yet 24 rows, one too few, must replace it with the message, and
  // 30x100 must bring it back whole.
  term.present(s);
  std::string small = pty.drain();
  EXPECT_NE(small.find("Please enlarge the terminal to 80x25 (it is now 80x24)"),
            std::string::npos);
  EXPECT_EQ(small.find("MAIN MENU"), std::string::npos);
  pty.resize(30, 100);
  term.present(s);
  std::string big = pty.drain();
  EXPECT_NE(big.find("MAIN MENU"), std::string::npos);
  EXPECT_NE(big.find("SELECTION ="), std::string::npos);
}

TEST(NcursesTerminal, ResumeRepaintsEverything) {
  Pty pty(25, 80);
  NcursesTerminal term(pty.options());
  Screen s = menuScreen();
  term.present(s);
  std::string full = pty.drain();
  term.suspend();
  std::string away = pty.drain();
  EXPECT_NE(away.find("\033[?1049l"), std::string::npos) << "left the alternate screen";
  EXPECT_TRUE(pty.modes().c_lflag & ICANON) << "the outside program gets a cooked terminal";
  // resume() is given no screen, so the menu has to come from what the terminal kept of the last
  // present().
  term.resume();
  std::string back = pty.drain();
  EXPECT_FALSE(pty.modes().c_lflag & ICANON);
  EXPECT_NE(back.find("MAIN MENU"), std::string::npos);
  EXPECT_NE(back.find("\u2554"), std::string::npos);
  // The repaint need not match the first drawing byte for byte; half its size is enough to rule
  // out a mere update of changed cells.
  EXPECT_GT(back.size(), full.size() / 2);
}

// How a child process holding the terminal ends.
enum class Ending { Signal, Terminate, Exit, Destructor };

// For Signal, sig is both raised and expected as the cause of death. For Terminate it is only
// expected, and for the other two it is not used.
struct EndingCase {
  const char* name;
  Ending ending;
  int sig;
};

// The child's hook for a signal that ends it writes one byte here.
int g_before_death_fd = -1;
// This runs inside a signal handler, so it keeps to write() and _exit(), which are allowed there.
// It takes no arguments, hence the global descriptor. Status 92 would show up in the parent as an
// exit where a death by signal is expected.
void beforeDeath() {
  char b = 'h';
  if (write(g_before_death_fd, &b, 1) != 1) _exit(92);
}

// The child opens the terminal, reports, waits for the go and ends as told.
void runChild(Pty& pty, const EndingCase& c, int ready_fd, int go_fd, int before_death_fd) {
  // Several of the endings, SIGSEGV and SIGABRT among them, would otherwise leave core files
  // behind.
  rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  g_before_death_fd = before_death_fd;
  {
    NcursesTerminal::Options options = pty.options("xterm-256color", true);
    options.before_signal_death = beforeDeath;
    NcursesTerminal term(options);
    Screen s = menuScreen();
    s.setCursorVisible(false);  // so that each ending must show it again
    term.present(s);
    char b = 'r';
    // The first byte tells the parent that the menu has been presented. The read then holds the
    // child, so that the parent can look at the screen and the modes while the program still has
    // the terminal.
    if (write(ready_fd, &b, 1) != 1 || read(go_fd, &b, 1) != 1) _exit(90);
    switch (c.ending) {
      case Ending::Signal: raise(c.sig); break;
      case Ending::Terminate: std::terminate();
      // exit() does not run the destructors of local objects, so term is not destroyed here and
      // the terminal has to be restored by something that runs at exit.
      case Ending::Exit: std::exit(7);
      case Ending::Destructor: break;
    }
  }
  // The inner block has ended, so the terminal's destructor has already run. _exit() keeps the
  // child from flushing stdio buffers copied from the parent or returning into the test runner.
  // Status 91 means an ending that should not have come back did.
  _exit(c.ending == Ending::Destructor ? 8 : 91);
}

TEST(NcursesTerminal, RestoresTheTerminalOnEveryEnding) {
  const EndingCase cases[] = {
      {"SIGINT", Ending::Signal, SIGINT},
      {"SIGTERM", Ending::Signal, SIGTERM},
      {"SIGHUP", Ending::Signal, SIGHUP},
      {"SIGSEGV", Ending::Signal, SIGSEGV},
      {"SIGABRT", Ending::Signal, SIGABRT},
      {"SIGFPE", Ending::Signal, SIGFPE},
      {"uncaught exception", Ending::Terminate, SIGABRT},
      {"exit()", Ending::Exit, 0},
      {"destructor", Ending::Destructor, 0},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Pty pty(25, 80);
    termios start = pty.modes();
    ASSERT_TRUE(start.c_lflag & ICANON);
    ASSERT_TRUE(start.c_lflag & ECHO);
    int ready[2], go[2], hook[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(hook), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) runChild(pty, c, ready[1], go[0], hook[1]);
    // The child must hold the only write end of this pipe. The read after waitpid() then gets end
    // of file when the hook never ran, instead of blocking.
    close(hook[1]);
    char b = 0;
    ASSERT_EQ(read(ready[0], &b, 1), 1);
    std::string shown = pty.drain();
    EXPECT_NE(shown.find("MAIN MENU"), std::string::npos);
    EXPECT_FALSE(pty.modes().c_lflag & (ICANON | ECHO)) << "the program had the terminal";
    ASSERT_EQ(write(go[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    char hook_bytes[4];
    const ssize_t hook_ran = read(hook[0], hook_bytes, sizeof hook_bytes);
    for (int fd : {ready[0], ready[1], go[0], go[1], hook[0]}) close(fd);
    const bool dies = c.ending == Ending::Signal || c.ending == Ending::Terminate;
    EXPECT_EQ(hook_ran > 0, dies) << "the hook runs before a death by signal, and only then";
    if (dies) {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), c.sig);
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), c.ending == Ending::Exit ? 7 : 8);
    }
    // The parent's own slave descriptor is still open, so what the child sent while dying can be
    // read after its death.
    std::string last = pty.drain();
    EXPECT_NE(last.find("\033[?1049l"), std::string::npos) << "alternate screen left";
    EXPECT_NE(last.find("\033[?25h"), std::string::npos) << "cursor shown";
    termios end = pty.modes();
    // The flag words are compared whole with those taken before the fork, so a single bit left
    // changed fails, not just ICANON or ECHO.
    EXPECT_EQ(end.c_lflag, start.c_lflag);
    EXPECT_EQ(end.c_iflag, start.c_iflag);
    EXPECT_EQ(end.c_oflag, start.c_oflag);
  }
}

TEST(NcursesTerminal, OnlyOneAtATime) {
  Pty pty(25, 80);
  NcursesTerminal term(pty.options());
  // The first terminal is still alive here, and ncurses keeps its current screen in global state,
  // so a second one has to be refused in the constructor.
  EXPECT_THROW(NcursesTerminal second(pty.options()), std::logic_error);
}

}  // namespace
}  // namespace kv
