#pragma once
// The 80x25 text screen: the truth of what the user sees.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

struct Cell {
  uint8_t ch = ' ';     // PC character set (CP437)
  uint8_t attr = 0x07;  // background << 4 | foreground
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  static constexpr int kWindowRows = 24;  // rows 1-24 scroll; row 25 is only positioned

  // Clears the screen in the current colour; cursor to row 1, column 1.
  void cls();
  // Rows and columns count from 1.
  void locate(int row, int col);
  void color(int fg);
  void color(int fg, int bg);
  // Teletype output at the cursor. The wrap after column 80 is deferred:
  // the 80th character leaves the cursor there and only the next character
  // or line end moves on, so a frame may end at row 24, column 80.
  void print(std::string_view text);
  // The same, but every byte is a glyph: no byte is a line end.
  void printGlyphs(std::string_view text);
  void newline();
  void setCursorVisible(bool visible) { cursor_visible_ = visible; }

  int row() const { return row_; }
  int col() const { return col_; }
  bool pendingWrap() const { return pending_wrap_; }
  bool cursorVisible() const { return cursor_visible_; }
  uint8_t attr() const { return attr_; }
  int foreground() const { return attr_ & 0x0F; }
  int background() const { return (attr_ >> 4) & 0x07; }
  const Cell& at(int row, int col) const { return cells_[row - 1][col - 1]; }
  // The 80 characters of a row, as bytes of the PC character set.
  std::string rowText(int row) const;
  // Increases with every change; a backend draws when it moved.
  uint64_t version() const { return version_; }
  // Shows `saved` again, cursor and colour too, as a change.
  void restore(const Screen& saved) {
    const uint64_t version = version_;
    *this = saved;
    version_ = version + 1;
  }

 private:
  void putChar(uint8_t ch);
  void lineFeed();
  void scroll();

  std::array<std::array<Cell, kCols>, kRows> cells_{};
  int row_ = 1;
  int col_ = 1;
  bool pending_wrap_ = false;
  bool cursor_visible_ = true;
  uint8_t attr_ = 0x07;
  uint64_t version_ = 0;
};

}  // namespace kv
