// The golden-screen helper itself: what it accepts and what it reports.
#include "support/golden_screen.h"

#include <gtest/gtest.h>

namespace kv::test {
namespace {

// The frame fills rows 2 and 3, columns 3 to 6, in PC character codes. In "\xBAHI\xBA" the first
// hex escape ends at H only because H is no hex digit; a letter from A to F there would be read as
// part of the code.
Screen framedHello() {
  Screen s;
  s.locate(2, 3);
  s.print("\xC9\xCD\xCD\xBB");
  s.locate(3, 3);
  s.print("\xBAHI\xBA");
  // END takes columns 78 to 80 of the bottom row, so the whole-screen comparison also shows that
  // printing into the last cell leaves the frame in its rows.
  s.locate(25, 78);
  s.print("END");
  return s;
}

TEST(GoldenScreen, WholeScreenAndAreasMatchWithTrailingBlanksOptional) {
  const Screen s = framedHello();
  // Rows after the last line are blank; row 25 is not, so the whole screen
  // needs all 25 lines.
  EXPECT_TRUE(showsScreen(s, R"(

  ╔══╗
  ║HI║





















                                                                             END
)"));
  EXPECT_TRUE(showsScreen(s, R"(
╔══╗
║HI║
)",
                          {.top = 2, .bottom = 4, .left = 3, .right = 10}));
  // Rows 4 to 24 are the blank gap between frame and END; starting one row higher takes in ║HI║,
  // and the same empty text must fail.
  EXPECT_TRUE(showsScreen(s, "", {.top = 4, .bottom = 24}));
  EXPECT_FALSE(showsScreen(s, "", {.top = 3, .bottom = 24}));

  Screen nul;
  // The explicit length 3 keeps the B: without it the view would end at the NUL.
  nul.print(std::string_view("A\0B", 3));
  EXPECT_FALSE(showsScreen(nul, "A B", {.top = 1, .bottom = 1}));
  EXPECT_TRUE(showsScreen(nul, "A\u2400B", {.top = 1, .bottom = 1}));
}

TEST(GoldenScreen, AMismatchShowsTheRowsWithACaretAndTheActualArea) {
  const Screen s = framedHello();
  EXPECT_EQ(screenDifference(s, R"(
╔══╗
║HO║
)",
                             {.top = 2, .bottom = 4, .left = 3, .right = 8}),
            "the screen differs in rows 2-4, columns 3-8:\n"
            "row 3\n"
            "  expected |║HO║  |\n"
            "  actual   |║HI║  |\n"
            "              ^ column 5\n"
            "actual rows 2-4, columns 3-8:\n"
            "╔══╗\n"
            "║HI║\n"
            "\n");
  // A row expected blank and a missing frame character are both reported.
  const std::string diff = screenDifference(s, "\n╔═\n\n", {.top = 2, .bottom = 3});
  // Only the first line end is dropped, so ╔═ belongs to row 2 but sits in column 1, while the
  // frame starts in column 3.
  EXPECT_NE(diff.find("row 2\n  expected |╔═"), std::string::npos) << diff;
  EXPECT_NE(diff.find("\n            ^ column 1\n"), std::string::npos) << diff;
  EXPECT_NE(diff.find("row 3\n"), std::string::npos) << diff;
}

TEST(GoldenScreen, ATextThatCannotFitTheAreaIsReported) {
  const Screen s = framedHello();
  EXPECT_NE(screenDifference(s, "a\nb\nc\n", {.top = 1, .bottom = 2}).find("3 lines for 2 rows"),
            std::string::npos);
  EXPECT_NE(screenDifference(s, "TOO WIDE", {.top = 1, .bottom = 1, .left = 1, .right = 3})
                .find("row 1: the expected line is 8 characters wide, the area 3"),
            std::string::npos);
  // Rows start at 1, so top 0 is refused, as is a right edge of 81 below.
  EXPECT_NE(screenDifference(s, "", {.top = 0, .bottom = 2}).find("no such screen area"),
            std::string::npos);
  EXPECT_NE(screenDifference(s, "", {.left = 5, .right = 81}).find("no such screen area"),
            std::string::npos);
}

}  // namespace
}  // namespace kv::test
