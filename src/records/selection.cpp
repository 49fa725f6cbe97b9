/*
 * Turns a typed selection into numbers in two steps: expandRanges rewrites ranges as comma lists,
 * then selectedNumbers cuts the result at its commas. Bad ranges throw, while bad single items are
 * silently dropped.
 */
#include "records/selection.h"

#include "base/failure.h"
#include "base/places.h"
#include "text/numtext.h"

namespace kv {

namespace {

// The numeric value of at most four characters, rounded to a whole number;
// beyond -32768..32767 an overflow (Failure 6), as every rounding.
int boundAt(const std::string& text, std::size_t pos) {
  try {
    return roundWhole(numericValue(std::string_view(text).substr(pos, 4)));
  } catch (const Failure& f) {
    throw Failure(f.number, place::kSelectionBound, "range bound beyond a whole number");
  }
}

// Rounded value of an item, or 0 when it is no usable whole number.
int itemValue(std::string_view item) {
  try {
    return roundWhole(numericValue(item));
  } catch (const Failure&) {
    // 0 lies below the lowest number selectedNumbers accepts, so the item drops out there.
    return 0;
  }
}

}  // namespace

std::string expandRanges(std::string text) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t dash = text.find('-', from);
    if (dash == std::string::npos) return text;
    // With the dash at 0, dash - 1 would wrap round and rfind would search the whole text.
    const std::size_t comma = dash == 0 ? std::string::npos : text.rfind(',', dash - 1);
    const std::size_t start = comma == std::string::npos ? 0 : comma + 1;
    if (text.find_first_not_of(' ', start) >= dash)
      throw Failure(kIllegalCall, place::kSelectionNoLowerBound, "a range without a lower bound");
    const int lower = boundAt(text, start);
    const int upper = boundAt(text, dash + 1);
    // Length without the part to be replaced, so the capacity is checked while the numbers grow,
    // before the text does.
    const std::size_t kept = text.size() - (dash - start + 1);
    std::string numbers;
    for (int n = lower; n < upper; ++n) {
      numbers += std::to_string(n);
      numbers += ',';
      if (kept + numbers.size() > kSelectionTextCapacity)
        throw Failure(kStringTooLong, place::kSelectionTooLong, "selection text too long");
    }
    // The upper bound's own digits stay: in "1,3-5,8" the "3-" becomes "3,4,", giving "1,3,4,5,8".
    // For "5-3" nothing is generated and "3" remains.
    text.replace(start, dash - start + 1, numbers);
    from = dash + 1;
  }
}

std::vector<int> selectedNumbers(std::string_view expanded, int limit) {
  std::vector<int> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = expanded.find(',', start);
    const int n = itemValue(expanded.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (n >= 1 && n <= limit) out.push_back(n);
    if (comma == std::string_view::npos) return out;
    start = comma + 1;
  }
}

}  // namespace kv
