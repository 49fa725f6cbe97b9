// Field editor and key routines of the main program, driven key by key.
#include <gtest/gtest.h>

#include "kelvida/state/keys.h"
#include "support/test_env.h"

namespace kv {
namespace {

using test::TestEnv;

struct KeysTest : ::testing::Test {
  TestEnv env{false};
  Keyboard kb{env.con};

  // Runs an edit on row 5 with the given keys; the script must end it.
  EditResult edit(int kind, int offset, const std::string& text, const std::string& restore = "") {
    env.con.locate(5, offset + 1);
    env.con.print(text);
    env.con.locate(5, 1);
    return kb.editField(kind, offset, text, restore);
  }
  std::string field(int offset, int width) const { return env.row(5).substr(offset, width); }
};

TEST_F(KeysTest, ReadKeyNormalises) {
  env.press("y<up><F10>{<ret><F1>");
  EXPECT_EQ(kb.readKey(), 'Y');
  EXPECT_EQ(kb.readKey(), 132);
  EXPECT_EQ(kb.readKey(), 128);
  EXPECT_EQ(kb.readKey(), '[');
  EXPECT_EQ(kb.readKey(), 13);
  EXPECT_EQ(kb.readKey(), 119);
}

TEST_F(KeysTest, AskYesNoReplacesTheDefaultLetter) {
  env.con.locate(3, 1);
  env.con.print("PROCEED? (Y/N) N");
  env.press("y");
  EXPECT_EQ(kb.askYesNo(), 'Y');
  EXPECT_EQ(env.row(3).substr(0, 17), "PROCEED? (Y/N) Y ");
  EXPECT_EQ(env.con.row(), 4);
  EXPECT_EQ(env.con.col(), 1);

  env.con.print("AGAIN? (Y/N) N");
  env.press("<ret>");
  EXPECT_EQ(kb.askYesNo(), 13);
  EXPECT_EQ(env.row(4).substr(0, 14), "AGAIN? (Y/N) N");

  // a question that ends in column 80: the default letter is there
  env.con.locate(8, 1);
  env.con.print(std::string(65, '.') + "PROCEED (Y/N) N");
  env.press("y");
  EXPECT_EQ(kb.askYesNo(), 'Y');
  EXPECT_EQ(env.row(8).substr(78), " Y");
  EXPECT_EQ(env.con.row(), 9);
}

TEST_F(KeysTest, ShortFieldHoldsEightCharactersInOverwrite) {
  env.press("ABCDEFGHIJ<ret>");
  auto r = edit(kShortField, 10, "");
  EXPECT_EQ(r.text, "ABCDEFGJ");
  EXPECT_EQ(field(10, 9), "ABCDEFGJ ");
  EXPECT_EQ(env.beeps(), 3);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(r.ending_key, 13);
}

struct TypedCase {
  int kind;
  std::string keys;
  std::string result;
};

TEST_F(KeysTest, BlanksInsideFields) {
  for (const TypedCase& c :
       {TypedCase{kShortField, "AB CD<ret>", "AB"}, TypedCase{kLongField, "AB CD <ret>", "AB CD"},
        TypedCase{kPlainField, "AB CD <ret>", "AB CD"}}) {
    env.press(c.keys);
    EXPECT_EQ(edit(c.kind, 0, "").text, c.result) << c.kind;
  }
}

TEST_F(KeysTest, LeftAtStartBeepsAndRightPads) {
  env.press("<left><ret>");
  auto r = edit(kLongField, 0, "");
  EXPECT_EQ(r.text, "");
  EXPECT_EQ(env.beeps(), 1);
  EXPECT_FALSE(r.changed);

  env.press("<right><right>X<ret>");
  EXPECT_EQ(edit(kLongField, 0, "").text, "  X");
}

TEST_F(KeysTest, BackspaceAndDel) {
  env.press("<right><right><bs>");
  env.then([&](const Screen& s) {
    EXPECT_EQ(s.rowText(5).substr(20, 5), "HLLO ");
    EXPECT_EQ(s.col(), 22);  // position 2
  });
  env.press("<ret>");
  EXPECT_EQ(edit(kLongField, 20, "HELLO").text, "HLLO");

  env.press("<del><ret>");
  EXPECT_EQ(edit(kLongField, 20, "HELLO").text, "ELLO");

  env.press("<del><ret>");
  auto r = edit(kLongField, 20, "");
  EXPECT_EQ(r.text, "");
  EXPECT_FALSE(r.changed);
}

TEST_F(KeysTest, InsertModeInsertsAndEndsWithTheField) {
  env.press("<right><ins>");
  env.then([&](const Screen& s) { EXPECT_EQ(s.rowText(1).substr(69, 6), "INSERT"); });
  env.press("X<ret>");
  auto r = edit(kLongField, 0, "ABC");
  EXPECT_EQ(r.text, "AXBC");
  EXPECT_EQ(field(0, 4), "AXBC");
  EXPECT_EQ(env.row(1).substr(69, 6), "      ");
  EXPECT_FALSE(kb.insertMode());

  env.press("Z<ret>");  // the next field starts in overwrite mode
  EXPECT_EQ(edit(kLongField, 0, "ABC").text, "ZBC");
}

TEST_F(KeysTest, EndRestoresEvenAfterErase) {
  env.press("<C-y><end>");
  env.then([&](const Screen& s) {
    EXPECT_EQ(s.rowText(5).substr(0, 41), "OLD" + std::string(38, ' '));
    EXPECT_EQ(s.col(), 1);
  });
  env.press("<ret>");
  env.con.locate(5, 4);
  env.con.print(std::string(30, 'Q'));
  auto r = edit(kLongField, 0, "SOMETHING", "OLD");
  EXPECT_EQ(r.text, "OLD");
  EXPECT_TRUE(r.changed);  // by Ctrl+Y; End leaves the flag alone

  // a short field pads a short restore text to 8 columns only
  env.con.locate(5, 1);
  env.con.print(std::string(20, 'Q'));
  env.press("<end><ret>");
  EXPECT_EQ(edit(kShortField, 0, "WXYZ", "ABC").text, "ABC");
  EXPECT_EQ(field(0, 10), "ABC     QQ");
}

TEST_F(KeysTest, EndingKeysAreReturnedAsRead) {
  for (int k : {27, extended(scan::Up), extended(scan::Down), extended(scan::PgUp),
                extended(scan::PgDn), extended(scan::Home)}) {
    env.term.key(k);
    int expect = k >= kExtendedKey ? k - kExtendedKey + 60 : k;
    EXPECT_EQ(edit(kLongField, 0, "A").ending_key, expect);
  }
}

TEST_F(KeysTest, PlainFieldCursorNeverPassesColumn80) {
  env.press(std::string(20, 'A') + "<ret>");
  auto r = edit(kPlainField, 70, "");
  EXPECT_EQ(r.text, std::string(10, 'A'));
  EXPECT_EQ(env.row(5).substr(70), std::string(10, 'A'));
  EXPECT_EQ(env.row(6), std::string(80, ' '));  // nothing wrapped onto the next row
}

TEST_F(KeysTest, ClearStatusRowsLeavesColumn80) {
  env.con.locate(24, 1);
  env.con.print(std::string(80, 'X'));
  env.con.locate(25, 1);
  env.con.print(std::string(80, 'X'));
  kb.clearStatusRows();
  EXPECT_EQ(env.row(24), std::string(79, ' ') + "X");
  EXPECT_EQ(env.row(25), std::string(79, ' ') + "X");
  EXPECT_EQ(env.con.row(), 24);
  EXPECT_EQ(env.con.col(), 1);
}

TEST_F(KeysTest, CommandKeyRunsInsideTheWaitAndEditingResumes) {
  std::string seen_text;
  int seen_pos = 0;
  bool seen_insert = false;
  Keyboard::ScopedCommand scope(kb, [&](const EditorView& v) {
    seen_text = *v.text;
    seen_pos = v.position;
    seen_insert = v.insert_mode;
    env.con.locate(24, 1);
    env.con.print("RECALCULATED");
  });
  env.press("AB<ins><left><F10>X<ret>");
  auto r = edit(kLongField, 10, "");
  EXPECT_EQ(seen_text, "AB ");
  EXPECT_EQ(seen_pos, 2);
  EXPECT_TRUE(seen_insert);
  EXPECT_EQ(r.text, "AXB");  // inserted where the cursor was, still in insert mode
  EXPECT_EQ(field(10, 3), "AXB");
  EXPECT_EQ(env.row(24).substr(0, 12), "RECALCULATED");
}

TEST_F(KeysTest, CommandKeySeesTheTextTheEditWouldEndWith) {
  // F10 takes the live text as Enter would end the edit: a short field up
  // to its first blank, any field without blanks at its end.
  for (int kind : {kLongField, kShortField, kPlainField}) {
    SCOPED_TRACE(kind);
    std::string at_f10;
    Keyboard::ScopedCommand scope(kb, [&](const EditorView& v) { at_f10 = v.finishedText(); });
    env.press("12 34  ");
    env.press("<F10><ret>");
    const EditResult r = edit(kind, 10, "");
    EXPECT_EQ(at_f10, r.text);
    EXPECT_EQ(r.text, kind == kShortField ? "12" : "12 34");
  }
}

TEST_F(KeysTest, FunctionKeysTypeNothingIntoAField) {
  // F1 to F9 and Shift+Tab arrive as codes that look like characters
  // (F1 is 119, Shift+Tab 75); in a field they must not become text.
  env.press("A<F1>").key(extended(scan::F1 + 8)).key(extended(15)).press("B<ret>");
  auto r = edit(kLongField, 0, "");
  EXPECT_EQ(r.text, "AB");
  EXPECT_EQ(field(0, 3), "AB ");
  EXPECT_EQ(env.beeps(), 0);
}

TEST_F(KeysTest, CommandActionOutsideAnEditSeesNoField) {
  const std::string* seen = nullptr;
  bool ran = false;
  Keyboard::ScopedCommand scope(kb, [&](const EditorView& v) {
    seen = v.text;
    ran = true;
  });
  env.press("<ret>");
  edit(kLongField, 0, std::string(40, 'Q'));  // a text long enough to live on the heap
  env.press("<F10>N");
  EXPECT_EQ(kb.readKey(), 'N');
  EXPECT_TRUE(ran);
  EXPECT_EQ(seen, nullptr);  // not the text of the edit that has ended
}

TEST_F(KeysTest, WithoutAnActionF10IsAKey) {
  env.press("<F10>");
  EXPECT_EQ(kb.readKey(), 128);
}

}  // namespace
}  // namespace kv
