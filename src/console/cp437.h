#pragma once
// The PC character set as Unicode, for drawing the screen on a modern terminal.
#include <cstdint>

namespace kv {

// The Unicode character that shows PC character `ch`. Control codes 1-31
// and 127 show their PC glyphs; 0 shows as a blank.
char32_t cp437ToUnicode(uint8_t ch);

// The PC code a typed letter or sign `c` becomes, as the keyboard gives it:
// a small letter as its capital (a -> A, \u00fc -> \u00dc), a letter whose
// capital the code page lacks, or that it lacks itself, as its plain capital
// (\u00e0 -> A, \u0141 -> L); other signs the code page holds as their code.
// -1 for a control character and for a character the code page cannot show.
int typedCode(char32_t c);

}  // namespace kv
