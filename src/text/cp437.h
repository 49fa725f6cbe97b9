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

// The PC codes of the letters beyond ASCII (128-154, 159-165 and the Greek
// ones from 224); the other codes there are symbols, lines and blocks.
bool isPcLetter(uint8_t code);

// A letter typed beyond ASCII in the code page: its own PC code (ü 129,
// Ü 154, ô 147), or its plain letter in the same case where the code page
// lacks it (Ł 'L', ł 'l', Ô 'O'). 0 for a character that is no such letter.
uint8_t pcCodeOfTypedLetter(char32_t c);

// A PC code upper-cased as a letter: a letter beyond ASCII becomes its
// capital's code where the code page has the capital (ü 129 -> Ü 154), else
// its plain capital (ô 147 -> 'O'); a letter without a capital (ß) and every
// other code stay as they are.
uint8_t pcCapital(uint8_t code);

}  // namespace kv
