/*
 * Turns one key report of the curses library into a raw key number. decodeKey splits the reports
 * in two: function-key codes go through decodeFunctionKey, typed characters are settled on the
 * spot, and on both paths 0 means the key is dropped. fallbackKeySequences pairs byte sequences
 * with curses key codes; once bound, they arrive as function keys and take the first path.
 */
#include "curses_terminal/key_decode.h"

#include <curses.h>

#include "console/terminal.h"
#include "text/cp437.h"

namespace kv {

namespace {

constexpr int kCtrlF = 6;

int decodeFunctionKey(unsigned code) {
  // KEY_F(n) codes are consecutive, and so are the scan codes from F1 to F10: KEY_F(3) gives 59 +
  // 2 = 61, returned as 256 + 61 = 317. F11 does not continue that run and needs its own case.
  if (code >= static_cast<unsigned>(KEY_F(1)) && code <= static_cast<unsigned>(KEY_F(10)))
    return extended(scan::F1 + static_cast<int>(code - KEY_F(1)));
  switch (code) {
    case KEY_F(11): return extended(133);
    case KEY_F(12): return extended(scan::F10);  // second key for F10
    case KEY_UP: return extended(scan::Up);
    case KEY_DOWN: return extended(scan::Down);
    case KEY_LEFT: return extended(scan::Left);
    case KEY_RIGHT: return extended(scan::Right);
    case KEY_HOME:
    case KEY_FIND:  // \e[1~ on terminals whose description calls it Find
    case KEY_A1:    // keypad 7
      return extended(scan::Home);
    case KEY_END:
    case KEY_SELECT:  // \e[4~ likewise
    case KEY_C1:      // keypad 1
      return extended(scan::End);
    case KEY_PPAGE:
    case KEY_A3: return extended(scan::PgUp);
    case KEY_NPAGE:
    case KEY_C3: return extended(scan::PgDn);
    case KEY_IC: return extended(scan::Ins);
    case KEY_DC: return extended(scan::Del);
    case KEY_BTAB: return extended(15);  // Shift+Tab
    case KEY_BACKSPACE: return 8;
    case KEY_ENTER: return 13;
    default: return 0;
  }
}

}  // namespace

// The flag must be judged first because the two number ranges overlap: 258 is KEY_DOWN in ncurses,
// but Ă as a character.
int decodeKey(bool function_key, unsigned code) {
  if (function_key) return decodeFunctionKey(code);
  switch (code) {
    case 10:
    case 13: return 13;
    // Terminals differ in sending 8 or 127 for Backspace; both become 8, so callers test for one
    // code.
    case 8:
    case 127: return 8;
    case kCtrlF: return extended(scan::F10);  // second key for F10
    default:
      if (code >= 1 && code < 128) return static_cast<int>(code);
      // Beyond ASCII only letters are typed; every other character is dropped.
      return typedLetterKey(code);
  }
}

// The table is static, so the returned span stays valid for the whole run.
std::span<const KeySequence> fallbackKeySequences() {
  static const KeySequence kSequences[] = {
      {"\033[1~", KEY_HOME},   {"\033[7~", KEY_HOME},   {"\033[H", KEY_HOME},
      {"\033OH", KEY_HOME},    {"\033[4~", KEY_END},    {"\033[8~", KEY_END},
      {"\033[F", KEY_END},     {"\033OF", KEY_END},     {"\033[2~", KEY_IC},
      {"\033[3~", KEY_DC},     {"\033[5~", KEY_PPAGE},  {"\033[6~", KEY_NPAGE},
      {"\033[A", KEY_UP},      {"\033OA", KEY_UP},      {"\033[B", KEY_DOWN},
      {"\033OB", KEY_DOWN},    {"\033[C", KEY_RIGHT},   {"\033OC", KEY_RIGHT},
      {"\033[D", KEY_LEFT},    {"\033OD", KEY_LEFT},    {"\033OP", KEY_F(1)},
      {"\033OQ", KEY_F(2)},    {"\033OR", KEY_F(3)},    {"\033OS", KEY_F(4)},
      {"\033[11~", KEY_F(1)},  {"\033[12~", KEY_F(2)},  {"\033[13~", KEY_F(3)},
      {"\033[14~", KEY_F(4)},  {"\033[15~", KEY_F(5)},  {"\033[17~", KEY_F(6)},
      {"\033[18~", KEY_F(7)},  {"\033[19~", KEY_F(8)},  {"\033[20~", KEY_F(9)},
      {"\033[21~", KEY_F(10)}, {"\033[24~", KEY_F(12)}, {"\033[[A", KEY_F(1)},
      {"\033[[B", KEY_F(2)},   {"\033[[C", KEY_F(3)},   {"\033[[D", KEY_F(4)},
      {"\033[[E", KEY_F(5)},
  };
  return kSequences;
}

}  // namespace kv
