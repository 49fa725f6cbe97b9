#pragma once
// What a console backend (a real terminal, or a script in tests) provides.
#include <cstdint>
#include <string_view>

#include "platform/printer_port.h"
#include "text/cp437.h"

namespace kv {

class Screen;

// Raw keys as the PC keyboard gives them: a character code 1-127, an
// extended key as kExtendedKey + its PC scan code, or a letter typed beyond
// ASCII as kPcLetter + its PC code page code (128-255), which never reads
// as an extended key (Ä is 142 like Ins once extended keys are codes).
constexpr int kExtendedKey = 0x100;
constexpr int kPcLetter = 0x200;
namespace scan {
constexpr int F1 = 59, F9 = 67, F10 = 68, Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77,
              End = 79, Down = 80, PgDn = 81, Ins = 82, Del = 83;
}
constexpr int extended(int scan_code) { return kExtendedKey + scan_code; }
constexpr int pcLetter(int code) { return kPcLetter + code; }

// The raw key of a character typed beyond ASCII (Unicode `c`): a letter as
// pcCodeOfTypedLetter gives it (pcLetter(code) from 128 on, a plain letter
// as itself), 0 for any other character.
inline int typedLetterKey(char32_t c) {
  const uint8_t code = pcCodeOfTypedLetter(c);
  return code >= 128 ? pcLetter(code) : code;
}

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

}  // namespace kv
