#pragma once
// The selection line: numbers and ranges typed as "1,3-5,8".
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The longest text a range expansion may produce; a longer one is refused
// (Failure 15) so that "1-9999,1-9999,..." costs neither memory nor time.
constexpr std::size_t kSelectionTextCapacity = 65535;

// Rewrites every range "a-b" into "a,a+1,...,b" in place, left to right. A
// dash without a lower bound (first character, or only blanks since the
// last comma) is refused with Failure 5; a bound beyond a whole number with
// Failure 6; a text beyond the capacity with Failure 15.
std::string expandRanges(std::string text);

// The items of an expanded text, cut at every comma, as numbers 1..limit;
// empty, non-numeric and out-of-range items are dropped.
std::vector<int> selectedNumbers(std::string_view expanded, int limit);

}  // namespace kv
