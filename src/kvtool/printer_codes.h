#pragma once
// Printer control strings typed as decimal codes.
#include <string>
#include <string_view>

namespace kv {

// "27,38,107,50,83" -> ESC & k 2 S. Each comma-separated item gives one byte
// (the number at its start, rounded; 0 and items without a number give
// none). More than 20 items: Failure 9. A value outside 0..255: Failure 5.
// Code 34 (the double quote, which KELVIDA.DTA cannot carry):
// Failure kQuoteNotStorable.
std::string parseCodeList(std::string_view text, int place = 0);

}  // namespace kv
