#pragma once
// Golden screens: a whole screen or an area of it compared with a text block.
//
//   EXPECT_TRUE(test::showsScreen(screen, R"(
// ╔══════╗
// ║ MENU ║
// )", {.top = 2, .bottom = 3, .left = 1, .right = 8}));
//
// The text is UTF-8 with one line per row of the area: one line end right
// after the opening quote and one before the closing quote are dropped;
// trailing blanks of a line are optional, and rows after the last line are
// expected blank. The screen's PC characters are compared as the Unicode
// characters the terminal draws for them (frames as box-drawing characters),
// code 0 as the NUL symbol U+2400. Lines of the text start in column 1 of
// the source: indentation inside the literal is part of the row.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/screen.h"

namespace kv::test {

// Rows and columns count from 1, both ends included.
struct ScreenArea {
  int top = 1;
  int bottom = Screen::kRows;
  int left = 1;
  int right = Screen::kCols;
};

// Empty when the area shows `expected`; otherwise, for every differing row,
// the expected and the actual row with a caret under the first differing
// column, then the actual area as a text block to paste into a test.
std::string screenDifference(const Screen& screen, std::string_view expected, ScreenArea area = {});

::testing::AssertionResult showsScreen(const Screen& screen, std::string_view expected,
                                       ScreenArea area = {});

}  // namespace kv::test
