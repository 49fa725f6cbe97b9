/*
 * Turns printed bytes into coloured cells at a cursor. Both print methods store through putChar,
 * which shares lineFeed with newline. The pending-wrap flag passes from one character to the next,
 * and lineFeed scrolls once the window's last row is reached.
 */
#include "console/screen.h"

#include <algorithm>

namespace kv {

void Screen::cls() {
  for (auto& r : cells_) r.fill(Cell{' ', attr_});
  row_ = col_ = 1;
  pending_wrap_ = false;
  ++version_;
}

void Screen::locate(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
  pending_wrap_ = false;
  ++version_;
}

void Screen::color(int fg) { attr_ = static_cast<uint8_t>((attr_ & 0x70) | (fg & 0x0F)); }

void Screen::color(int fg, int bg) {
  attr_ = static_cast<uint8_t>(((bg & 0x07) << 4) | (fg & 0x0F));
}

void Screen::print(std::string_view text) {
  for (char c : text) {
    if (c == '\n' || c == '\r')
      newline();
    else
      putChar(static_cast<uint8_t>(c));
  }
}

void Screen::printGlyphs(std::string_view text) {
  for (char c : text) putChar(static_cast<uint8_t>(c));
}

void Screen::putChar(uint8_t ch) {
  // A newline or locate after column 80 drops the owed wrap, so 80 characters and a line end
  // advance one row, not two.
  if (pending_wrap_) {
    pending_wrap_ = false;
    lineFeed();
  }
  cells_[row_ - 1][col_ - 1] = Cell{ch, attr_};
  if (col_ == kCols)
    pending_wrap_ = true;
  else
    ++col_;
  ++version_;
}

void Screen::newline() {
  pending_wrap_ = false;
  lineFeed();
  ++version_;
}

void Screen::lineFeed() {
  col_ = 1;
  // From row 24 or 25 the cursor lands on row 24 and the rows above 25 scroll; row 25 keeps its
  // text.
  if (row_ >= kWindowRows) {
    scroll();
    row_ = kWindowRows;
  } else {
    ++row_;
  }
}

void Screen::scroll() {
  std::move(cells_.begin() + 1, cells_.begin() + kWindowRows, cells_.begin());
  cells_[kWindowRows - 1].fill(Cell{' ', attr_});
}

std::string Screen::rowText(int row) const {
  std::string s(kCols, ' ');
  for (int c = 0; c < kCols; ++c) s[c] = static_cast<char>(cells_[row - 1][c].ch);
  return s;
}

}  // namespace kv
