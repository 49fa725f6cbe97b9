/*
 * Checks how typed decimal codes become printer control strings, how the printer screen (menu
 * choice 2) stores a listed or hand-typed printer, and whether the installed printer records set
 * usable margins. The parser is first tested alone; the screen tests then play keys through the
 * whole tool and compare KELVIDA.DTA. The size of the menu comes from the installed KPRINT.DRV, so
 * a printer added to that list moves the expected rows and numbers with it. The margin test runs
 * no screen: it interprets the stored bytes with a small model of a printer.
 */
#include "kvtool/printer_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "config/config_file.h"
#include "kvtool/error_report.h"
#include "kvtool/tool_env.h"

namespace kv::test {
namespace {

// An item with no numeric value, such as ESC or an empty one, counts as 0 and leaves no byte. Code
// 48 is the character '0' and stays. Fractions go to the nearest whole number: 12.4 gives 12 and
// 12.6 gives 13. Twenty items are still accepted.
TEST(ParseCodeList, OneBytePerItemZerosDropped) {
  struct {
    const char* text;
    std::string bytes;
  } cases[] = {{"27,38,107,50,83", "\x1b&k2S"},
               {"27,85,1", "\x1bU\x01"},
               {"27,,85", "\x1bU"},
               {"", ""},
               {"48", "0"},
               {" 27 , 85", "\x1bU"},
               {"ESC,27", "\x1b"},
               {"12.4,12.6", "\x0c\x0d"},
               {"0,0,255", "\xff"},
               {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20",
                "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d"
                "\x0e\x0f\x10\x11\x12\x13\x14"}};
  for (const auto& k : cases) EXPECT_EQ(parseCodeList(k.text), k.bytes) << k.text;
}

// The limit of 20 is on items, not on bytes kept: the row of bare commas would yield no byte and
// is refused all the same. 40000, past the 16-bit limit of 32767, is an overflow, while 256 and -1
// are illegal calls. Code 34 is the double quote that encloses the stored fields.
TEST(ParseCodeList, RefusesWhatCannotBecomeAStoredByte) {
  struct {
    const char* text;
    int number;
  } cases[] = {{"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21", kSubscript},
               {",,,,,,,,,,,,,,,,,,,,", kSubscript},  // 21 empty items
               {"256", kIllegalCall},
               {"27,-1", kIllegalCall},
               {"40000", kOverflow},
               {"27,34", kQuoteNotStorable}};
  for (const auto& k : cases) {
    try {
      parseCodeList(k.text, 7);
      // Reached just when nothing was thrown, so a code list wrongly accepted fails the test.
      ADD_FAILURE() << k.text;
    } catch (const Failure& f) {
      EXPECT_EQ(f.number, k.number) << k.text;
    }
  }
}

std::vector<PrinterRecord> distPrinters(const ToolEnv& e) {
  return parsePrinterList(e.dir.read("KPRINT.DRV"), nullptr);
}

// Keeps the CRLF, so the line can be put in front of other text as it is; the text must contain
// one.
std::string firstLine(const std::string& text) { return text.substr(0, text.find("\r\n") + 2); }

TEST(KvToolPrinters, ListAndChooseByWholePart) {
  ToolEnv e;
  std::string dist = e.config();
  std::string list = e.dir.read("KPRINT.DRV");
  std::vector<PrinterRecord> printers = distPrinters(e);
  ASSERT_GE(printers.size(), 4u);
  // The entry for own codes follows the last printer: with 4 printers it is number 5, on row 7,
  // and the prompt is on row 9.
  int own = static_cast<int>(printers.size()) + 1;
  e.press("2<ret>").then([&](const Screen&) {
    EXPECT_EQ(e.at(1, 20, sizeof("LIST OF PRINTERS") - 1), "LIST OF PRINTERS");
    EXPECT_EQ(e.row(2), std::string(80, ' '));
    for (size_t i = 0; i < printers.size(); ++i)
      EXPECT_EQ(e.row(3 + static_cast<int>(i)).substr(0, 8 + printers[i].printer_name.size()),
                " " + std::to_string(i + 1) + " )    " + printers[i].printer_name);
    EXPECT_EQ(e.row(2 + own).substr(0, 36),
              " " + std::to_string(own) + " )    ENTER YOUR OWN PRINTER CODES");
    EXPECT_EQ(e.at(4 + own, 1, sizeof("SELECT PRINTER NUMBER, 'RETURN' FOR MAIN MENU: ") - 1),
              "SELECT PRINTER NUMBER, 'RETURN' FOR MAIN MENU: ");
  });
  // Above the last row, and below 1: asked again on the next line.
  e.press(std::to_string(own + 1) + "<ret>.5<ret>").then([&](const Screen& s) {
    // The first prompt is on row 4 + own, and each of the two refusals moves it down by one.
    EXPECT_EQ(s.row(), 6 + own);
    EXPECT_EQ(e.config(), dist);
  });
  e.press("2.7<ret>Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  std::string second = list.substr(firstLine(list).size());
  second = firstLine(second);
  // 2.7 picks printer 2. Its line from the list replaces the first line of the configuration byte
  // for byte, and the rest stays.
  EXPECT_EQ(e.config(), second + dist.substr(firstLine(dist).size()));
}

TEST(KvToolPrinters, OwnCodesKeepTheLastListedName) {
  ToolEnv e;
  std::string dist = e.config();
  std::vector<PrinterRecord> printers = distPrinters(e);
  int own = static_cast<int>(printers.size()) + 1;
  e.press("2<ret>" + std::to_string(own) + "<ret>").then([&](const Screen&) {
    EXPECT_EQ(e.row(1).substr(0, 76),
              "ENTER DECIMAL CODES SEPARATED BY COMMAS (e.g. 27,38,107,50,83 for 'ESC'&k2S)");
    EXPECT_EQ(e.row(6).substr(0, 24), "   or decimal code '48'.");
    EXPECT_EQ(e.row(8).substr(0, 33), "ENTER CODE FOR PRINTER FORM FEED ");
  });
  // One answer for each of the eleven functions, in the order the screen asks for them.
  for (const char* answer : {"12", "15", "18", "27,87,49", "27,87,48", "27,85,49", "27,,85,48",
                             "ESC", "27,108,1", "27,108,5", "27,108,10.4"})
    e.press(std::string(answer) + "<ret>");
  e.press("Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  // The record's order is not the order of the questions: the third answer, 18, ends up last as
  // \x12, and the answers after it each move up one place. ESC alone leaves its string empty, and
  // 10.4 is stored as \x0a.
  PrinterRecord p{printers.back().printer_name,
                  "\x0c",
                  "\x0f",
                  "\x1bW1",
                  "\x1bW0",
                  "\x1bU1",
                  "\x1bU0",
                  "",
                  "\x1bl\x01",
                  "\x1bl\x05",
                  "\x1bl\x0a",
                  "\x12"};
  Configuration expected = parseConfiguration(dist, 50, nullptr);
  expected.printer = p;
  EXPECT_EQ(e.config(), formatConfiguration(expected));

  // Enter alone everywhere: eleven empty strings.
  ToolEnv f;
  f.press("2<ret>" + std::to_string(own) + "<ret>" + repeat(11, "<ret>") + "Q<ret>");
  f.run();
  EXPECT_FALSE(f.ran_out);
  // Starts from a fresh record so that no code from the first half remains; just the name is
  // carried over.
  expected.printer = PrinterRecord();
  expected.printer.printer_name = printers.back().printer_name;
  EXPECT_EQ(f.config(), formatConfiguration(expected));
}

TEST(KvToolPrinters, RefusedCodesWriteNothing) {
  // A listed message ends its line; the undefined error's goes on with PRESS 'RETURN'.
  struct {
    const char* answer;
    const char* shown;
    // How many rows above the cursor the message stands.
    int rows_above;
  } cases[] = {
      {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21", "TOO MANY ITEMS FOR ONE TABLE", 1},
      {"256", "   UNDEFINED ERROR ( 5 ) IN LINE  210 , PRESS 'RETURN'", 0},
      {"27,34", "CODE 34 (\") CANNOT BE STORED IN KELVIDA.DTA", 1}};
  for (const auto& k : cases) {
    ToolEnv e;
    std::string dist = e.config();
    int own = static_cast<int>(distPrinters(e).size()) + 1;
    // The first function typed well, the second refused.
    e.press("2<ret>" + std::to_string(own) + "<ret>12<ret>" + k.answer + "<ret>")
        .then([&](const Screen& s) {
          EXPECT_EQ(e.row(s.row() - k.rows_above).substr(0, strlen(k.shown)), k.shown) << e.dump();
          // PRESS 'RETURN' is 14 characters long and ends right before the cursor, whose column
          // counts from 1; hence col - 15 as the start.
          EXPECT_EQ(e.row(s.row()).substr(s.col() - 15, 14), "PRESS 'RETURN'");
        });
    e.press("<ret>Q<ret>");
    e.run();
    EXPECT_FALSE(e.ran_out);
    // The valid 12 typed for the first function is not stored either: one refused answer discards
    // the whole entry.
    EXPECT_EQ(e.config(), dist) << k.answer;
  }
}

// The margins a control string sets, read by the public command sets the
// installed records name: ESC l n (left) and ESC Q n (right) of ESC/P,
// ESC X n1 n2 of the IBM Proprinter (0 keeps a margin), ESC & a # L / M of
// PCL. A right margin beyond the paper is either ignored with its whole
// command or set at the paper's edge, as printers differ; both must do.
struct Margins {
  int left = -1, right = -1;  // -1: left as it was
};

// Plays the bytes in order, a later command overriding an earlier one, and returns the margins in
// force at the end. paper_cols is the paper's width in columns at the pitch in use; clamp picks
// which of the two printer behaviours is modelled.
Margins marginsSet(std::string_view bytes, int paper_cols, bool clamp) {
  Margins m;
  auto setRight = [&](int left, int right) {
    if (right > paper_cols) {
      // Leaves before the left margin is set, since the whole command is ignored. ESC X 5 100 on
      // 80 columns changes nothing here, but with clamp gives left 5 and right 80.
      if (!clamp) return;
      right = paper_cols;
    }
    if (left > 0) m.left = left;
    if (right > 0) m.right = right;
  };
  // Goes through unsigned char so that codes above 127 do not turn negative; a position past the
  // end reads as 0.
  auto byte = [&](size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0; };
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\x1b') continue;
    const char cmd = static_cast<char>(byte(i + 1));
    if (cmd == 'l') {
      m.left = byte(i + 2);
      // Steps over the argument, which could itself be 27 and would otherwise be taken for the
      // start of a new command.
      i += 2;
    } else if (cmd == 'Q') {
      setRight(m.left, byte(i + 2));
      i += 2;
    } else if (cmd == 'X') {
      setRight(byte(i + 2), byte(i + 3));
      i += 3;
    } else if (cmd == '&' && byte(i + 2) == 'a') {
      size_t end = bytes.find_first_of("LM", i + 3);
      if (end == std::string_view::npos) {
        ADD_FAILURE() << "unfinished ESC & a";
        break;
      }
      // The number lies between the 'a' and the closing letter: in ESC & a 10 L it starts at i + 3
      // and is 2 characters long.
      int value = std::stoi(std::string(bytes.substr(i + 3, end - i - 3)));
      if (bytes[end] == 'L')
        m.left = value;
      else
        setRight(m.left, value);
      i = end;
    }
  }
  return m;
}

// Each installed record: the page eject, the three left margins, and no
// right margin that would wrap a 132-column line in compressed print (the
// complete summary sends MarginCol0 right after CompressedPrint) or cut an
// 80-column line in normal print.
TEST(KvToolPrinters, InstalledRecordsSetMarginsThePrinterUnderstands) {
  ToolEnv e;
  std::vector<PrinterRecord> printers = distPrinters(e);
  ASSERT_GE(printers.size(), 4u);
  for (const PrinterRecord& p : printers) {
    const std::string& name = p.printer_name;
    EXPECT_EQ(p.form_feed, "\f") << name;
    if (p.margin_col0.empty()) {  // a printer without margin codes has none of them
      EXPECT_EQ(p.margin_col5 + p.margin_col10 + p.margin_init, "") << name;
      continue;
    }
    // A record has to pass under both behaviours, because the printer's own is not known.
    for (bool clamp : {false, true}) {
      Margins col0 = marginsSet(p.margin_col0, 80, clamp);
      // ESC X cannot set a left margin of 0, as 0 means keep, so 1 is accepted too.
      EXPECT_TRUE(col0.left == 0 || col0.left == 1) << name << " " << col0.left;
      EXPECT_EQ(marginsSet(p.margin_col5, 80, clamp).left, 5) << name;
      EXPECT_EQ(marginsSet(p.margin_col10, 80, clamp).left, 10) << name;
      for (const std::string* s :
           {&p.margin_init, &p.margin_col0, &p.margin_col5, &p.margin_col10}) {
        int right = marginsSet(*s, 80, clamp).right;
        // A right margin of 132 passes in normal print: it is ignored (-1) or clamped to 80. One
        // of 70 would cut the line and fails.
        EXPECT_TRUE(right == -1 || right == 80) << name << " normal print, right margin " << right;
      }
      for (const std::string* s : {&p.margin_init, &p.margin_col0}) {
        // The compressed code goes first, as in a real job, and the paper then counts as 137
        // columns. A right margin of 80 fails here although normal print allows it.
        int right = marginsSet(p.compressed_print + *s, 137, clamp).right;
        EXPECT_TRUE(right == -1 || right >= 132)
            << name << " compressed print, right margin " << right;
      }
    }
  }
}

TEST(KvToolPrinters, MissingListIsReported) {
  ToolEnv e;
  std::filesystem::remove(e.dir / "KPRINT.DRV");
  e.press("2<ret>").then([&](const Screen& s) {
    // The message is on the row above the cursor, and the Enter that follows leads back to the
    // menu, where Q still works.
    EXPECT_EQ(e.at(s.row() - 1, 1, sizeof("FILE 'KPRINT.DRV' NOT FOUND") - 1),
              "FILE 'KPRINT.DRV' NOT FOUND")
        << e.dump();
  });
  e.press("<ret>Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
}

}  // namespace
}  // namespace kv::test
