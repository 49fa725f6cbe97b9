#include "curses_terminal/key_decode.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/terminal.h"
#include "text/cp437.h"

namespace kv {
namespace {

struct KeyCase {
  bool function_key;
  unsigned code;
  int raw;
};

TEST(KeyDecode, MapsTerminalKeysToPcKeys) {
  const KeyCase cases[] = {
      // Enter, whatever the terminal sends
      {false, 13, 13},
      {false, 10, 13},
      {true, KEY_ENTER, 13},
      // Backspace likewise
      {false, 127, 8},
      {false, 8, 8},
      {true, KEY_BACKSPACE, 8},
      // control keys the editor tests, and plain characters
      {false, 25, 25},
      {false, 27, 27},
      {false, 9, 9},
      {false, 'a', 'a'},
      {false, '~', '~'},
      {false, ' ', ' '},
      // function keys: F1 = 59 ... F10 = 68
      {true, unsigned(KEY_F(1)), extended(59)},
      {true, unsigned(KEY_F(9)), extended(67)},
      {true, unsigned(KEY_F(10)), extended(scan::F10)},
      // the second keys for F10
      {true, unsigned(KEY_F(12)), extended(scan::F10)},
      {false, 6, extended(scan::F10)},
      {true, KEY_UP, extended(72)},
      {true, KEY_DOWN, extended(80)},
      {true, KEY_LEFT, extended(75)},
      {true, KEY_RIGHT, extended(77)},
      {true, KEY_HOME, extended(71)},
      {true, KEY_FIND, extended(71)},
      {true, KEY_A1, extended(71)},
      {true, KEY_END, extended(79)},
      {true, KEY_SELECT, extended(79)},
      {true, KEY_C1, extended(79)},
      {true, KEY_PPAGE, extended(73)},
      {true, KEY_NPAGE, extended(81)},
      {true, KEY_IC, extended(82)},
      {true, KEY_DC, extended(83)},
      // letters beyond ASCII as their PC code, in their case, never a key
      // code (Ä is 142 as Ins is among ReadKey's codes); a letter the code
      // page lacks as its plain letter
      {false, 0xE9, pcLetter(130)},
      {false, 0xC4, pcLetter(142)},
      {false, 0xFC, pcLetter(129)},
      {false, 0xDC, pcLetter(154)},
      {false, 0xF4, pcLetter(147)},
      {false, 0xD4, 'O'},
      {false, 0x141, 'L'},
      {false, 0x142, 'l'},
      {false, 0xDF, pcLetter(225)},
      {false, 0x3A3, pcLetter(228)},
      // never delivered: NUL, controls, symbols and lines beyond ASCII,
      // letters with no place in the code page, unknown function keys
      {false, 0, 0},
      {false, 128, 0},
      {false, 0xA3, 0},
      {false, 0xD7, 0},
      {false, 0x2554, 0},
      {false, 0x20AC, 0},
      {false, 0x152, 0},
      {false, 0x43B, 0},
      {false, 0x1F600, 0},
      {true, KEY_MOUSE, 0},
      {true, unsigned(KEY_F(30)), 0},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(decodeKey(c.function_key, c.code), c.raw)
        << (c.function_key ? "function key " : "character ") << c.code;
}

// A PC letter upper-cased: its capital where the code page holds one, else
// its plain capital; capitals, letters without one and symbols stay.
TEST(PcLetters, CapitalOfEachKindOfCode) {
  const struct {
    uint8_t code, capital;
  } cases[] = {
      {129, 154}, {132, 142}, {148, 153}, {130, 144}, {135, 128}, {134, 143}, {145, 146},
      {164, 165}, {147, 'O'}, {160, 'A'}, {152, 'Y'}, {136, 'E'}, {154, 154}, {142, 142},
      {225, 225}, {229, 228}, {155, 155}, {201, 201}, {'a', 'a'}, {'Z', 'Z'},
  };
  for (const auto& c : cases) EXPECT_EQ(pcCapital(c.code), c.capital) << int(c.code);
  // Every letter the code page holds comes back as typed from its character.
  for (int code = 128; code < 256; ++code) {
    const auto pc = static_cast<uint8_t>(code);
    EXPECT_EQ(pcCodeOfTypedLetter(cp437ToUnicode(pc)), isPcLetter(pc) ? pc : 0) << code;
  }
}

TEST(KeyDecode, FallbackSequencesAreEscapeSequencesOfKnownKeys) {
  std::set<std::string> seen;
  for (const KeySequence& seq : fallbackKeySequences()) {
    std::string bytes = seq.bytes;
    EXPECT_EQ(bytes[0], '\033') << bytes.substr(1);
    EXPECT_TRUE(seen.insert(bytes).second) << "twice: " << bytes.substr(1);
    EXPECT_NE(decodeKey(true, static_cast<unsigned>(seq.key_code)), 0) << bytes.substr(1);
  }
  for (const char* home_end : {"\033[1~", "\033[4~", "\033[7~", "\033[8~"})
    EXPECT_TRUE(seen.count(home_end));
}

TEST(Cp437, FramesBlocksAndAscii) {
  const std::pair<int, char32_t> cases[] = {
      {186, 0x2551}, {187, 0x2557}, {188, 0x255D}, {196, 0x2500}, {200, 0x255A}, {201, 0x2554},
      {205, 0x2550}, {179, 0x2502}, {219, 0x2588}, {0, U' '},     {'A', U'A'},   {' ', U' '},
      {'~', U'~'},   {127, 0x2302}, {1, 0x263A},   {130, 0x00E9}, {225, 0x00DF}, {255, 0x00A0},
  };
  for (auto [code, expected] : cases)
    EXPECT_EQ(cp437ToUnicode(static_cast<uint8_t>(code)), expected) << code;
}

TEST(Cp437, EveryCodeHasItsOwnCharacter) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    char32_t u = cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_TRUE(u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0)) << code;
    EXPECT_TRUE(seen.insert(u).second)
        << "code " << code << " repeats U+" << std::hex << unsigned(u);
  }
}

}  // namespace
}  // namespace kv
