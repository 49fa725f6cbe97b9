// The screen model and the typed-line prompts.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/scripted_terminal.h"
#include "support/golden_screen.h"
#include "support/key_script.h"

namespace kv {
namespace {

// Members are built in the order of their declaration, so the terminal and the printer must stand
// before the console that is built from them.
struct ConsoleTest : ::testing::Test {
  ScriptedTerminal term;
  RecordingPrinter printer;
  Console con{term, printer};
};

// A full row leaves the cursor on column 80; the wrap happens only when another character follows.
// The locate call drops the pending wrap, so row 24 can be filled without scrolling.
TEST_F(ConsoleTest, WrapAfterColumn80IsDeferred) {
  Screen& s = con.screen();
  s.locate(24, 1);
  s.print(std::string(80, '='));
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(s.col(), 80);
  s.locate(1, 1);
  s.print("TOP");
  EXPECT_EQ(s.rowText(1).substr(0, 3), "TOP");  // nothing scrolled
  EXPECT_EQ(s.rowText(24), std::string(80, '='));

  s.locate(3, 79);
  s.print("ABC");  // the third character wraps onto the next row
  EXPECT_EQ(s.rowText(3).substr(78), "AB");
  EXPECT_EQ(s.rowText(4)[0], 'C');
}

TEST_F(ConsoleTest, RowsOneTo24ScrollAndRow25Stays) {
  Screen& s = con.screen();
  s.locate(25, 1);
  s.print("STATUS");
  s.locate(1, 1);
  s.print("FIRST");
  s.locate(24, 1);
  s.print("LAST");
  s.newline();
  EXPECT_EQ(s.rowText(1).substr(0, 5), std::string(5, ' '));
  EXPECT_TRUE(test::showsScreen(s, R"(
LAST

STATUS
)",
                                {.top = 23, .bottom = 25, .left = 1, .right = 6}));
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(s.col(), 1);
}

TEST_F(ConsoleTest, ColoursAndCls) {
  Screen& s = con.screen();
  s.color(14, 1);
  s.cls();
  // The attribute is background times 16 plus foreground: 1 * 16 + 14 = 0x1E. With foreground 4
  // alone the background 1 stays, giving 0x14.
  EXPECT_EQ(s.at(12, 40).attr, 0x1E);
  s.color(4);  // foreground only
  s.print("X");
  EXPECT_EQ(s.at(1, 1).attr, 0x14);
}

TEST_F(ConsoleTest, NumericPromptRefusesTextThatIsNotANumber) {
  test::press(term, "12X<ret><ret> 1.5E2 <ret>");
  EXPECT_EQ(con.inputNumber("FLOW", true), 0);  // Enter alone after the refusal
  EXPECT_EQ(con.screen().rowText(1).substr(0, 9), "FLOW? 12X");
  EXPECT_EQ(con.screen().rowText(2).substr(0, 16), "?Redo from start");
  EXPECT_EQ(con.screen().rowText(3).substr(0, 6), "FLOW? ");
  EXPECT_EQ(con.inputNumber("N = "), 150);
}

TEST_F(ConsoleTest, TypedLines) {
  test::press(term, "AB<bs>C<ret>");
  EXPECT_EQ(con.inputLine("NAME ", false, true), "AC");
  EXPECT_EQ(con.screen().row(), 1);  // the cursor stays on the line
  EXPECT_EQ(con.screen().rowText(1).substr(0, 8), "NAME AC ");

  test::press(term, std::string(300, 'x') + "<ret>");
  con.newline();
  EXPECT_EQ(con.inputLine("").size(), Console::kMaxLine);
  EXPECT_GT(term.tones.size(), 0u);  // the characters past the limit beep

  test::press(term, "<up>A").key(200).press("<ret>");  // keys without a character are ignored
  EXPECT_EQ(con.inputLine("? "), "A");

  // Letters beyond ASCII are typed as their PC codes, in their case, on
  // any row (the last row scrolls its line on its own).
  for (int row : {10, 25}) {
    con.locate(row, 1);
    test::press(term, "Jörg Ä<ret>");
    EXPECT_EQ(con.inputLine("", false, true), "J\x94rg \x8E") << row;
    EXPECT_EQ(con.screen().rowText(row).substr(0, 6), "J\x94rg \x8E") << row;
  }
}

TEST_F(ConsoleTest, BellBeepsInsteadOfPrinting) {
  con.print("A\aB");
  // The bell takes up no cell, so B follows in column 2.
  EXPECT_EQ(con.screen().rowText(1).substr(0, 3), "AB ");
  EXPECT_EQ(term.tones.size(), 1u);
}

}  // namespace
}  // namespace kv
