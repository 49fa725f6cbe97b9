#pragma once
// Characters written as UTF-8 bytes.
#include <string>

namespace kv {

// Appends `c` in UTF-8: one to three bytes, so for characters below 0x10000
// (every PC character and every \u escape is one).
void appendUtf8(std::string& out, char32_t c);

}  // namespace kv
