#pragma once
// The PC character set as Unicode, for drawing the screen on a modern terminal.
#include <cstdint>

namespace kv {

// The Unicode character that shows PC character `ch`. Control codes 1-31
// and 127 show their PC glyphs; 0 shows as a blank.
char32_t cp437ToUnicode(uint8_t ch);

}  // namespace kv
