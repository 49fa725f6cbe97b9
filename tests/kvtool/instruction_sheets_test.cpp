#include <gtest/gtest.h>

#include "config/config_file.h"
#include "kvtool/tool_env.h"
#include "support/golden_screen.h"

namespace kv::test {
namespace {

// A printer record whose margin and form-feed strings are easy to spot.
void usePrinter(ToolEnv& e, const std::string& col5, const std::string& col0,
                const std::string& ff) {
  Configuration c = parseConfiguration(e.config(), 50, nullptr);
  c.printer.margin_col5 = col5;
  c.printer.margin_col0 = col0;
  c.printer.form_feed = ff;
  e.dir.write("KELVIDA.DTA", formatConfiguration(c));
}

std::string times(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(KvToolSheets, NurseSheetChoiceAndCopies) {
  ToolEnv e;
  usePrinter(e, "<5>", "<0>", "<FF>");
  e.dir.write("INSTRUCT.TXT", "PRE-POST-PRE\r\nLINE 2\r\n");
  e.dir.write("INSTRUC2.TXT", "POST-PRE-POST\nNO LINE END");
  // Lower-case letters and other keys are ignored; Enter means A.
  e.press("6<ret>").then([&](const Screen&) {
    EXPECT_EQ(e.at(12, 1, 56), "PRE-POST-PRE (A) or POST-PRE-POST (B), enter A or B [A] ");
  });
  e.press("ab<ret>").then([&](const Screen&) {
    EXPECT_EQ(e.at(12, 15, 51), "ENTER NUMBER OF COPIES TO PRINT, 'RETURN' TO QUIT: ");
  });
  e.press("3<ret>").then(
      [&](const Screen&) { EXPECT_EQ(e.at(14, 23, 35), "PREPARE PRINTER THEN PRESS 'RETURN'"); });
  e.press("<ret>");
  e.press("6<ret>B2.5<ret> ");
  e.press("Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  ASSERT_EQ(e.printer.jobs.size(), 2u);
  EXPECT_EQ(e.printer.jobs[0], times(3, "<5>PRE-POST-PRE\r\nLINE 2\r\n<0><FF>"));
  EXPECT_EQ(e.printer.jobs[1], times(2, "<5>POST-PRE-POST\r\nNO LINE END\r\n<0><FF>"));
}

TEST(KvToolSheets, ClearanceSheetEdgeCases) {
  struct {
    std::string keys;
    std::string col5, col0, ff, text;
    std::string printed;
  } cases[] = {
      {"2<ret><ret>", "<5>", "<0>", "<FF>", "", "<5><0><FF><5><0><FF>"},  // an empty sheet
      {"1<ret><ret>", "", "", "", "A\r\nB\r\n", "A\r\nB\r\n"},            // no margin strings
      {"-2<ret><ret>", "<5>", "<0>", "<FF>", "A\r\n", ""},  // a negative count prints none
      {"-1<ret><ret>", "<5>", "<0>", "<FF>", "A\r\n", ""},
  };
  for (const auto& k : cases) {
    ToolEnv e;
    usePrinter(e, k.col5, k.col0, k.ff);
    e.dir.write("CLEARANC", k.text);
    e.press("7<ret>" + k.keys + "Q<ret>");
    e.run();
    EXPECT_FALSE(e.ran_out) << k.keys;
    EXPECT_EQ(e.printer.all(), k.printed) << k.keys;
  }
}

// More than 99 copies is asked again on a cleared screen; 99 are printed.
TEST(KvToolSheets, CopiesAbove99AskedAgain) {
  ToolEnv e;
  usePrinter(e, "<5>", "<0>", "<FF>");
  e.dir.write("CLEARANC", "A\r\n");
  const std::string prompt = "ENTER NUMBER OF COPIES TO PRINT, 'RETURN' TO QUIT: ";
  e.press("7<ret>");
  for (const char* answer : {"100", "1E30", "99.5"}) {
    e.press(std::string(answer) + "<ret>").then([&](const Screen& s) {
      EXPECT_EQ(e.row(12),
                std::string(14, ' ') + prompt + std::string(80 - 14 - prompt.size(), ' '))
          << answer;
      EXPECT_EQ(s.row(), 12);
      EXPECT_EQ(s.col(), 15 + static_cast<int>(prompt.size())) << answer;
      EXPECT_EQ(e.row(14), std::string(80, ' ')) << answer;
    });
  }
  e.press("99<ret><ret>Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  ASSERT_EQ(e.printer.jobs.size(), 1u);
  EXPECT_EQ(e.printer.jobs[0], times(99, "<5>A\r\n<0><FF>"));
}

TEST(KvToolSheets, EscapeAndZeroPrintNothing) {
  ToolEnv e;
  e.dir.write("CLEARANC", "TEXT\r\n");
  e.press("6<ret><esc>");        // Esc at the choice
  e.press("6<ret>B<ret>");       // Enter at the copies
  e.press("7<ret>2<ret><esc>");  // Esc at the printer preparation
  e.press("Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  EXPECT_EQ(e.printer.all(), "");
  EXPECT_TRUE(e.printer.jobs.empty());
}

TEST(KvToolSheets, MissingSheetAndPrinterNotReady) {
  ToolEnv e;
  std::filesystem::remove(e.dir / "CLEARANC");
  e.press("7<ret>1<ret><ret>").then([&](const Screen& s) {
    EXPECT_EQ(e.at(s.row() - 1, 1, 25), "FILE 'CLEARANC' NOT FOUND") << e.dump();
    EXPECT_EQ(e.at(s.row(), 1, 14), "PRESS 'RETURN'");
  });
  e.press("<ret>").then([&](const Screen&) { EXPECT_TRUE(e.shows(7, "MENU")); });
  e.press("Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);

  ToolEnv f;
  f.dir.write("INSTRUCT.TXT", "TEXT\r\n");
  f.printer.fail_number = 25;
  f.press("6<ret>A1<ret><ret>").then([&](const Screen& s) {
    EXPECT_EQ(f.at(12, 20, 39), "PRINTING  1 COPIES OF INSTRUCTION SHEET") << f.dump();
    EXPECT_EQ(f.at(s.row() - 1, 1, 17), "PRINTER NOT READY") << f.dump();
  });
  f.press("<ret>Q<ret>");
  f.run();
  EXPECT_FALSE(f.ran_out);
}

// A failure between copies restarts at the menu with the copies sent so far
// as one ended job, named on row 25; the next printout is a job of its own.
TEST(KvToolSheets, FailureBetweenCopiesEndsTheJob) {
  ToolEnv e;
  usePrinter(e, "<5>", "<0>", "<FF>");
  e.dir.write("CLEARANC", "A\r\n");
  int opens = 0;
  e.seam.fail = [&](FaultSeam::Op op, const std::string& name) {
    return op == FaultSeam::Op::Open && name == "CLEARANC" && ++opens == 2 ? kFileNotFound : 0;
  };
  e.press("7<ret>2<ret><ret>").then([&](const Screen& s) {
    EXPECT_EQ(e.at(s.row() - 1, 1, 25), "FILE 'CLEARANC' NOT FOUND") << e.dump();
  });
  e.press("<ret>").then([&](const Screen& s) {
    EXPECT_TRUE(e.shows(7, "MENU")) << e.dump();
    EXPECT_TRUE(test::showsScreen(s, "PRINT JOB WENT TO TEST PRINTER", {.top = 25, .bottom = 25}));
  });
  e.press("7<ret>1<ret><ret>Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  EXPECT_EQ(e.printer.jobs, (std::vector<std::string>{"<5>A\r\n<0><FF><5>", "<5>A\r\n<0><FF>"}));
}

// The installed sheets are printed from column 5 of an 80-column printer, one
// page per copy: no line may be wider than 75, none may carry a control code.
TEST(KvToolSheets, InstalledSheetsFitOnePage) {
  ToolEnv e;
  for (const char* name : {"INSTRUCT.TXT", "INSTRUC2.TXT", "CLEARANC"}) {
    std::string text = e.dir.read(name);
    ASSERT_FALSE(text.empty()) << name;
    int lines = 0;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ++lines;
      EXPECT_LE(line.size(), 75u) << name << ": " << line;
      for (char ch : line) EXPECT_TRUE(ch >= 32 && ch < 127) << name << ": " << line;
      start = end + 1;
    }
    EXPECT_LE(lines, 60) << name;
  }
}

}  // namespace
}  // namespace kv::test
