#pragma once
// From what the terminal library reports to raw PC keys.
#include <span>

namespace kv {

// One key as get_wch reports it: a function-key code (`function_key`) or a
// typed character. Returns the raw PC key (a character code 1-127, or
// kExtendedKey + scan code), or 0 when the key is not delivered at all.
//
// Second keys for F10, for terminals that keep F10 for themselves:
// F12 and Ctrl+F.
int decodeKey(bool function_key, unsigned code);

// Escape sequences that terminals send for the editing keys when TERM names
// a slightly different terminal (\e[1~ and \e[4~ for Home/End, the linux
// console's \e[[A for F1, ...). The backend binds those the terminal
// description leaves unbound.
struct KeySequence {
  const char* bytes;
  int key_code;  // the terminal library's key code
};
std::span<const KeySequence> fallbackKeySequences();

}  // namespace kv
