#include "text/cp437.h"

#include <array>
#include <string_view>
#include <utility>

#include "base/text_helpers.h"

namespace kv {

namespace {

// 0-31 and 127 are the glyphs the PC screen shows for those codes; 32-126 are ASCII.
constexpr std::array<char32_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr std::array<char32_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

// The plain capital of each letter from U+00C0 to U+017F, blank where the
// character is no letter or has none.
constexpr std::string_view kPlainLetters =
    "AAAAAAACEEEEIIII"   // U+00C0
    "DNOOOOO OUUUUY  "   // U+00D0
    "AAAAAAACEEEEIIII"   // U+00E0
    "DNOOOOO OUUUUY Y"   // U+00F0
    "AAAAAACCCCCCCCDD"   // U+0100
    "DDEEEEEEEEEEGGGG"   // U+0110
    "GGGGHHHHIIIIIIII"   // U+0120
    "IIIIJJKKKLLLLLLL"   // U+0130
    "LLLNNNNNNNNNOOOO"   // U+0140
    "OOOORRRRRRSSSSSS"   // U+0150
    "SSTTTTTTUUUUUUUU"   // U+0160
    "UUUUWWYYYZZZZZZS";  // U+0170

// Small letters of the code page and the code of their capital there.
constexpr std::array<std::pair<uint8_t, uint8_t>, 8> kCapitals = {{{135, 128},
                                                                   {129, 154},
                                                                   {130, 144},
                                                                   {132, 142},
                                                                   {134, 143},
                                                                   {145, 146},
                                                                   {148, 153},
                                                                   {164, 165}}};

}  // namespace

int typedCode(char32_t c) {
  if (c < 0x20 || c == 0x7F) return -1;
  if (c < 0x7F) return upperLetter(static_cast<char>(c));
  const bool has_plain =
      c >= 0xC0 && c < 0xC0 + kPlainLetters.size() && kPlainLetters[c - 0xC0] != ' ';
  for (int code = 128; code < 256; ++code) {
    if (kHigh[code - 128] != c) continue;
    for (const auto& [small, capital] : kCapitals) {
      if (code == small) return capital;
      if (code == capital) return code;
    }
    // A small letter whose capital is missing here, else a sign (\u00df,
    // the Greek letters, frames) as it is.
    return has_plain ? kPlainLetters[c - 0xC0] : code;
  }
  return has_plain ? kPlainLetters[c - 0xC0] : -1;
}

namespace {

// The plain letter of each of U+00C0 to U+017F, in its case; '.' where the
// character is no letter with a mark (Æ, ß, ×, the ligatures).
constexpr char kPlainLettersInCase[] =
    "AAAAAA.CEEEEIIII.NOOOOO.OUUUUY.."   // U+00C0
    "aaaaaa.ceeeeiiii.nooooo.ouuuuy.y"   // U+00E0
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGg"   // U+0100
    "GgGgHhHhIiIiIiIiIi..JjKk.LlLlLlL"   // U+0120 (U+0131 the dotless i)
    "lLlNnNnNn...OoOoOo..RrRrRrSsSsSs"   // U+0140
    "SsTtTtTtUuUuUuUuUuUuWwYyYZzZzZz.";  // U+0160

}  // namespace

bool isPcLetter(uint8_t code) {
  return (code >= 128 && code <= 154) || code == 159 || (code >= 160 && code <= 165) ||
         (code >= 224 && code <= 235) || code == 237 || code == 238;
}

namespace {

// The lower-case PC letters whose capital the code page holds.
struct CapitalPair {
  uint8_t small, capital;
};
constexpr CapitalPair kCapitalPairs[] = {
    {129, 154}, {130, 144}, {132, 142}, {134, 143}, {135, 128},
    {145, 146}, {148, 153}, {164, 165}, {229, 228}, {237, 232},
};

// The plain letter of a character, '.' when it has none.
char plainLetter(char32_t c) {
  if (c >= 0xC0 && c < 0x180) return kPlainLettersInCase[c - 0xC0];
  return '.';
}

}  // namespace

uint8_t pcCodeOfTypedLetter(char32_t c) {
  if (c < 0x80) return 0;
  for (int code = 128; code < 256; ++code)
    if (kHigh[code - 128] == c && isPcLetter(static_cast<uint8_t>(code)))
      return static_cast<uint8_t>(code);
  const char plain = plainLetter(c);
  return plain == '.' ? 0 : static_cast<uint8_t>(plain);
}

uint8_t pcCapital(uint8_t code) {
  if (code < 128 || !isPcLetter(code)) return code;
  for (const CapitalPair& pair : kCapitalPairs)
    if (pair.small == code) return pair.capital;
  const char plain = plainLetter(kHigh[code - 128]);
  if (plain >= 'a' && plain <= 'z') return static_cast<uint8_t>(plain - 'a' + 'A');
  return code;  // a capital already, or a letter without one
}

char32_t cp437ToUnicode(uint8_t ch) {
  if (ch < 32) return kLow[ch];
  if (ch == 127) return 0x2302;
  if (ch < 127) return ch;
  return kHigh[ch - 128];
}

}  // namespace kv
