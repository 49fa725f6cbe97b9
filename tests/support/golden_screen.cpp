/*
 * Compares an area of a console screen with a UTF-8 text block and reports the differences in
 * readable form. The expected text is split into rows and decoded to code points, and the screen's
 * character codes are mapped to code points too, so both sides compare cell by cell with one
 * element per column. Text is encoded back to UTF-8 just for the report. An empty report means a
 * match, and the gtest assertion is built on that rule alone.
 */
#include "support/golden_screen.h"

#include <vector>

#include "text/cp437.h"

namespace kv::test {
namespace {

// Bytes of an invalid sequence each decode to U+FFFD, which no screen cell shows.
std::u32string decodeUtf8(std::string_view s) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = byte(i);
    // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot start a
    // sequence.
    int extra = b < 0x80           ? 0
                : (b >> 5) == 0x6  ? 1
                : (b >> 4) == 0xE  ? 2
                : (b >> 3) == 0x1E ? 3
                                   : -1;
    // A sequence cut off by the end of the text is invalid; checking this first keeps the loop
    // below inside the string.
    if (extra > 0 && i + extra >= s.size()) extra = -1;
    for (int k = 1; k <= extra; ++k)
      if ((byte(i + k) & 0xC0) != 0x80) extra = -1;
    if (extra < 0) {
      // Only one byte is skipped, so decoding picks up again at the very next byte.
      out += U'\uFFFD';
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte. For C3 BC, extra is 1: C3 & 1F = 3, then 3
    // << 6 | 3C = FC, which is U+00FC.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) c = c << 6 | (byte(i + k) & 0x3F);
    out += c;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::string encodeUtf8(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The expected block as one line per row, line ends around it dropped.
std::vector<std::u32string> expectedLines(std::string_view text) {
  if (text.starts_with('\n')) text.remove_prefix(1);
  if (text.ends_with('\n')) text.remove_suffix(1);
  std::vector<std::u32string> lines;
  // An empty block yields no lines, so the whole area is expected blank.
  if (text.empty()) return lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    // On the last line `end` is npos; the huge count is cut to what is left of the text.
    lines.push_back(decodeUtf8(text.substr(start, end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

std::u32string actualRow(const Screen& screen, int row, const ScreenArea& area) {
  std::u32string out;
  // Code 0 shows as a blank but is no blank: it stands out as the NUL symbol.
  for (int c = area.left; c <= area.right; ++c) {
    const uint8_t ch = screen.at(row, c).ch;
    out += ch == 0 ? U'\u2400' : cp437ToUnicode(ch);
  }
  return out;
}

std::string rangeText(const ScreenArea& a) {
  return "rows " + std::to_string(a.top) + "-" + std::to_string(a.bottom) + ", columns " +
         std::to_string(a.left) + "-" + std::to_string(a.right);
}

}  // namespace

std::string screenDifference(const Screen& screen, std::string_view expected, ScreenArea area) {
  // Checked before anything else, since the width, the row count and the cell reads below rely on
  // an ordered area inside the screen.
  if (area.top < 1 || area.bottom > Screen::kRows || area.top > area.bottom || area.left < 1 ||
      area.right > Screen::kCols || area.left > area.right)
    return "no such screen area: " + rangeText(area) + "\n";
  const std::size_t width = static_cast<std::size_t>(area.right - area.left + 1);
  const std::vector<std::u32string> lines = expectedLines(expected);
  const int rows = area.bottom - area.top + 1;
  if (lines.size() > static_cast<std::size_t>(rows))
    return "the expected text has " + std::to_string(lines.size()) + " lines for " +
           std::to_string(rows) + " rows (" + rangeText(area) + ")\n";

  std::string diff;
  std::string actual_block;
  for (int r = area.top; r <= area.bottom; ++r) {
    const std::size_t i = static_cast<std::size_t>(r - area.top);
    std::u32string want = i < lines.size() ? lines[i] : std::u32string();
    const std::u32string got = actualRow(screen, r, area);
    std::u32string trimmed = got;
    // For a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased.
    trimmed.erase(trimmed.find_last_not_of(U' ') + 1);
    // Matching rows are collected as well, so that the block at the end of the report is complete.
    actual_block += encodeUtf8(trimmed) + "\n";
    if (want.size() > width) {
      diff += "row " + std::to_string(r) + ": the expected line is " + std::to_string(want.size()) +
              " characters wide, the area " + std::to_string(width) + "\n";
      continue;
    }
    // Padding makes trailing blanks optional and gives both rows the same length; the search for
    // the first difference needs that, as it has no bounds check.
    want.resize(width, U' ');
    if (want == got) continue;
    std::size_t first = 0;
    while (want[first] == got[first]) ++first;
    const int column = area.left + static_cast<int>(first);
    diff += "row " + std::to_string(r) + "\n";
    diff += "  expected |" + encodeUtf8(want) + "|\n";
    diff += "  actual   |" + encodeUtf8(got) + "|\n";
    // 12 is the length of the "  expected |" prefix. With left = 5 and a difference at index 2,
    // the caret follows 14 blanks and names column 7.
    diff += std::string(12 + first, ' ') + "^ column " + std::to_string(column) + "\n";
  }
  if (diff.empty()) return diff;
  return "the screen differs in " + rangeText(area) + ":\n" + diff + "actual " + rangeText(area) +
         ":\n" + actual_block;
}

::testing::AssertionResult showsScreen(const Screen& screen, std::string_view expected,
                                       ScreenArea area) {
  const std::string diff = screenDifference(screen, expected, area);
  if (diff.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << diff;
}

}  // namespace kv::test
