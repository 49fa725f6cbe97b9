/*
 * Drives entries 3 and 4 of the menu, which list the dialyzers and add or replace one, and checks
 * single cells of the screen during the run and the whole text of KELVIDA.DTA after it. The
 * expected file is the starting text with one piece replaced or one line appended, so a change to
 * anything else in it fails the test too. Keys and checks are queued in order and played by run().
 */
#include <gtest/gtest.h>

#include "config/config_file.h"
#include "kvtool/tool_env.h"

namespace kv::test {
namespace {

// Entry i is named D<i> and has the coefficient 300 + i, so a piece such as "D2",302 occurs once
// and can be found and replaced. A count of 0 gives a file without dialyzer lines.
std::string dtaWith(int count) {
  Configuration c;
  c.parameters = {"0.40", "0.10"};
  for (int i = 1; i <= count; ++i) c.dialyzers.push_back({"D" + std::to_string(i), 300.f + i});
  return formatConfiguration(c);
}

TEST(KvToolDialyzers, ListingInTwoColumnsWithZoneSteps) {
  ToolEnv e;
  Configuration c;
  c.dialyzers = {{"F8", 450}, {"LONGNAME", 512.5f}};
  // Entries 3 to 18 fill the first column down to row 22, so that the next two names become 19 and
  // 20 and open the second column at row 5.
  for (int i = 3; i <= 18; ++i) c.dialyzers.push_back({"X", 300});
  c.dialyzers.push_back({"ABCDEF", 700});
  c.dialyzers.push_back({"ABCDEFG", 0.5f});
  e.dir.write("KELVIDA.DTA", formatConfiguration(c));
  e.press("3<ret>").then([&](const Screen&) {
    EXPECT_EQ(e.at(1, 20, sizeof("LISTING OF DIALYZERS") - 1), "LISTING OF DIALYZERS");
    EXPECT_EQ(e.at(3, 10, sizeof("NAME            KA (ml/min)") - 1),
              "NAME            KA (ml/min)");
    // After the name the output steps to the next 14-column print zone (1, 15, 29, 43, 57, 71).
    // The name starts at column 11, so F8 ends at 12 and the number goes to 15, where a blank
    // stands for its sign; LONGNAME ends at 18 and pushes the number to 29.
    EXPECT_EQ(e.at(5, 1, sizeof("(  1 )    F8   450  ") - 1),
              "(  1 )    F8   450  ");  // plain output from column 15
    EXPECT_EQ(e.at(6, 1, sizeof("(  2 )    LONGNAME           512.5 ") - 1),
              "(  2 )    LONGNAME           512.5 ");  // from 29
    EXPECT_EQ(e.at(22, 1, sizeof("( 18 )    ") - 1), "( 18 )    ");
    EXPECT_EQ(e.at(5, 40, sizeof("( 19 )    ABCDEF  700 ") - 1),
              "( 19 )    ABCDEF  700 ");  // from 57
    // ABCDEFG ends at column 56 and leaves the cursor on 57, already the start of a zone, so the
    // step goes on to 71. ABCDEF, one letter shorter, still gets 57. A value below 1 shows no zero
    // before the point.
    EXPECT_EQ(e.at(6, 40, sizeof("( 20 )    ABCDEFG               .5 ") - 1),
              "( 20 )    ABCDEFG               .5 ");  // from 71
    EXPECT_EQ(e.at(24, 1, sizeof("PRESS ANY KEY TO CONTINUE") - 1), "PRESS ANY KEY TO CONTINUE");
  });
  e.press(" Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
}

TEST(KvToolDialyzers, AddLinePlacesAndTheMaximum) {
  // The add line stands where entry count + 1 would be listed, with one exception: after 18
  // entries it goes to row 23 below the first column, while the listing puts entry 19 at the top
  // of the second. With 35 entries it is number 36, at row 5 + 17 = 22 of the second column.
  struct {
    int count;
    int row, col;
  } cases[] = {{0, 5, 1}, {10, 15, 1}, {18, 23, 1}, {19, 6, 40}, {35, 22, 40}};
  for (const auto& k : cases) {
    ToolEnv e;
    e.dir.write("KELVIDA.DTA", dtaWith(k.count));
    e.press("4<ret>").then([&](const Screen&) {
      std::string add = "( " + std::string(k.count + 1 < 10 ? " " : "") +
                        std::to_string(k.count + 1) + " )        ADD NEW DIALYZER";
      EXPECT_EQ(e.at(k.row, k.col, add.size()), add) << k.count << "\n" << e.dump();
      EXPECT_EQ(
          e.at(24, 1, sizeof("ENTER NUMBER OF DIALYZER TO REPLACE OR 'RETURN' FOR MAIN MENU ") - 1),
          "ENTER NUMBER OF DIALYZER TO REPLACE OR 'RETURN' FOR MAIN MENU ");
    });
    e.press("<ret>Q<ret>");
    e.run();
    EXPECT_FALSE(e.ran_out);
  }
  ToolEnv full;
  // With 36 entries there is no add line to choose: a message takes the place of the number
  // prompt, any key leads back to the menu and the file stays as it was.
  full.dir.write("KELVIDA.DTA", dtaWith(36));
  full.press("4<ret>").then([&](const Screen&) {
    EXPECT_EQ(
        full.at(24, 1, sizeof("MAXIMUM NUMBER OF DIALYZERS REACHED, PRESS ANY KEY FOR MENU") - 1),
        "MAXIMUM NUMBER OF DIALYZERS REACHED, PRESS ANY KEY FOR MENU");
  });
  full.press(" Q<ret>");
  full.run();
  EXPECT_FALSE(full.ran_out);
  EXPECT_EQ(full.config(), dtaWith(36));
}

TEST(KvToolDialyzers, AddsAtTheEnd) {
  ToolEnv e;
  std::string dist = e.config();
  // The number after the last entry is the one that adds, so it is worked out from the installed
  // file and not fixed here.
  int count = static_cast<int>(parseConfiguration(dist, 50, nullptr).dialyzers.size());
  e.press("4<ret>" + std::to_string(count + 1) + "<ret>").then([&](const Screen&) {
    EXPECT_EQ(e.at(12, 10, sizeof("ENTER NAME OF DIALYZER (8 CHARACTER'S MAX): ") - 1),
              "ENTER NAME OF DIALYZER (8 CHARACTER'S MAX): ");
    // The prompt starts at column 10 and is 44 characters long, so the answer begins at 10 + 44 =
    // 54.
    EXPECT_EQ(e.con.screen().col(), 54);
  });
  e.press("CF-15<ret>").then([&](const Screen&) {
    EXPECT_EQ(e.at(14, 20, sizeof("ENTER MASS TRANSFER COEFFICIENT: ") - 1),
              "ENTER MASS TRANSFER COEFFICIENT: ");
  });
  e.press("450<ret>Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  EXPECT_EQ(e.config(), dist + "\"CF-15\",450\r\n");
}

// A name typed with letters beyond ASCII keeps them as typed, as PC codes.
TEST(KvToolDialyzers, NameWithAccentsIsKeptAsTyped) {
  ToolEnv e;
  std::string dist = e.config();
  int count = static_cast<int>(parseConfiguration(dist, 50, nullptr).dialyzers.size());
  e.press("4<ret>" + std::to_string(count + 1) + "<ret>" + "FÜR-é<ret>450<ret>Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  // Each accented letter is one byte of code page 437 in the file: Ü is 9A and é is 82. Raised to
  // a capital, é would have become 90.
  EXPECT_EQ(e.config(), dist + "\"F\x9AR-\x82\",450\r\n");
}

TEST(KvToolDialyzers, ReplacesInPlace) {
  ToolEnv e;
  e.dir.write("KELVIDA.DTA", dtaWith(3));
  // An empty name keeps the name; the coefficient is always the one typed.
  e.press("4<ret>2<ret>").then([&](const Screen&) {
    // The old name stands at the start of the answer field, and Enter takes it as it is.
    EXPECT_EQ(e.at(12, 54, sizeof("D2") - 1), "D2");
  });
  e.press("<ret>520<ret>");
  // Enter alone at the coefficient sets 0; 2.4 is in range and picks 2.
  e.press("4<ret>3.4<ret>NEWNAME<ret><ret>");
  // 4.6 is above count + 1 and asked again; 5 too.
  e.press("4<ret>4.6<ret>5<ret>").then([&](const Screen& s) {
    EXPECT_EQ(s.row(), 24);
    // The prompt's 62 characters and 18 blanks fill the row, so this also shows that the refused
    // number was wiped.
    EXPECT_EQ(e.row(24), "ENTER NUMBER OF DIALYZER TO REPLACE OR 'RETURN' FOR MAIN MENU " +
                             std::string(18, ' '));
  });
  e.press("<ret>Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  std::string expected = dtaWith(3);
  expected.replace(expected.find("\"D2\",302"), 8, "\"D2\",520");
  expected.replace(expected.find("\"D3\",303"), 8, "\"NEWNAME\",0");
  EXPECT_EQ(e.config(), expected);
}

// A non-number at the entry number is asked again in place: the listing
// stays where it is and no message is shown.
TEST(KvToolDialyzers, NonNumberAskedAgainWithoutScrolling) {
  ToolEnv e;
  // With 18 entries the add line is on row 23, right above the prompt. A single line feed after an
  // answer on row 24 would scroll the listing, which the checks of rows 1 and 23 would catch.
  e.dir.write("KELVIDA.DTA", dtaWith(18));
  const std::string prompt = "ENTER NUMBER OF DIALYZER TO REPLACE OR 'RETURN' FOR MAIN MENU ";
  e.press("4<ret>");
  for (const char* answer : {"X", "2B", "1E40"}) {
    e.press(std::string(answer) + "<ret>").then([&](const Screen& s) {
      EXPECT_EQ(e.at(1, 20, sizeof("LISTING OF DIALYZERS") - 1), "LISTING OF DIALYZERS") << answer;
      EXPECT_EQ(e.at(23, 1, sizeof("( 19 )        ADD NEW DIALYZER") - 1),
                "( 19 )        ADD NEW DIALYZER")
          << answer;
      EXPECT_EQ(e.row(24), prompt + std::string(80 - prompt.size(), ' ')) << answer;
      EXPECT_EQ(s.row(), 24);
      EXPECT_EQ(s.col(), static_cast<int>(prompt.size()) + 1);
    });
  }
  e.press("2<ret>NEW<ret>520<ret>Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  std::string expected = dtaWith(18);
  expected.replace(expected.find("\"D2\",302"), 8, "\"NEW\",520");
  EXPECT_EQ(e.config(), expected);
}

TEST(KvToolDialyzers, NameLimitAndDoubleQuote) {
  ToolEnv e;
  e.dir.write("KELVIDA.DTA", dtaWith(1));
  // With one entry in the file, number 2 adds. NINECHARS is one character over the limit; EIGHTCHR
  // below is exactly at it and is accepted.
  e.press("4<ret>2<ret>NINECHARS<ret>").then([&](const Screen&) {
    EXPECT_EQ(e.at(13, 1, sizeof("INPUT STRING TOO LONG, PRESS ANY KEY TO TRY AGAIN") - 1),
              "INPUT STRING TOO LONG, PRESS ANY KEY TO TRY AGAIN");
  });
  e.press(" ").then([&](const Screen&) {
    EXPECT_EQ(e.row(13), std::string(80, ' '));  // a cleared screen, the prompt again
    EXPECT_EQ(e.at(12, 10, sizeof("ENTER NAME OF DIALYZER (8 CHARACTER'S MAX): ") - 1),
              "ENTER NAME OF DIALYZER (8 CHARACTER'S MAX): ");
  });
  e.press("A\"B<ret>").then([&](const Screen&) {
    EXPECT_EQ(e.bells(), 1);
    EXPECT_EQ(e.at(12, 10, sizeof("ENTER NAME OF DIALYZER (8 CHARACTER'S MAX): ") - 1),
              "ENTER NAME OF DIALYZER (8 CHARACTER'S MAX): ");
  });
  e.press("EIGHTCHR<ret>700<ret>Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  EXPECT_EQ(e.config(), dtaWith(1) + "\"EIGHTCHR\",700\r\n");
}

TEST(KvToolDialyzers, EmptyTableGetsItsFirstEntry) {
  ToolEnv e;
  e.dir.write("KELVIDA.DTA", dtaWith(0));
  // With no entries count + 1 is 1, so number 1 adds instead of replacing.
  e.press("4<ret>1<ret>F6<ret>380<ret>Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  EXPECT_EQ(e.config(), dtaWith(0) + "\"F6\",380\r\n");
}

}  // namespace
}  // namespace kv::test
