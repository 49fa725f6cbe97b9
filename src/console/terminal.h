#pragma once
// What a console backend (a real terminal, or a script in tests) provides.
#include <string>
#include <string_view>

namespace kv {

class Screen;

// Raw keys as the PC keyboard gives them: a character code 1-127, or an
// extended key as kExtendedKey + its PC scan code.
constexpr int kExtendedKey = 0x100;
namespace scan {
constexpr int F1 = 59, F9 = 67, F10 = 68, Home = 71, Up = 72, PgUp = 73, Left = 75,
              Right = 77, End = 79, Down = 80, PgDn = 81, Ins = 82, Del = 83;
}
constexpr int extended(int scan_code) { return kExtendedKey + scan_code; }

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Makes the display show the screen (only what changed need be sent).
  virtual void present(const Screen& screen) = 0;
  // Shows the screen, then waits for one raw key.
  virtual int readKey(const Screen& screen) = 0;
  virtual void tone(int hz, int ms) = 0;
  // True when the display shows colours (the display check of start-up).
  virtual bool colorCapable() const = 0;
  // Around an outside program that takes the terminal (the handbook pager).
  virtual void suspend() = 0;
  virtual void resume() = 0;
};

// Where printed bytes go: one print job from its first byte to endJob().
// Programs end their jobs through Console::endPrintJob, which tells the
// user where the job went.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual void write(std::string_view bytes) = 0;  // throws Failure 25 when not ready
  virtual void endJob() = 0;
  virtual bool inJob() const = 0;
  // Where the current or last job went, as the user can find it again
  // (a spool file's path, a print command).
  virtual std::string jobDestination() const = 0;
};

}  // namespace kv
