/*
 * Runs the tool from its start to its end through the main menu: reading KELVIDA.DTA, choosing an
 * entry, showing the handbook, and leaving by Q, which returns no next program, or by U, which
 * returns KELVIDA with the hand-over block. Several tests start from a missing, unreadable or
 * damaged KELVIDA.DTA and check what row 3 of the menu says about it and what a later change
 * writes back. Keys and checks are queued on a ToolEnv and played in order by run(), so a check
 * may also alter files or read counters before the next key is taken.
 */
#include <gtest/gtest.h>

#include "config/config_file.h"
#include "kvtool/tool.h"
#include "kvtool/tool_env.h"
#include "support/golden_screen.h"

namespace kv::test {
namespace {

// The utilities' UpperCase: codes above 96 lowered by 32, but a letter
// beyond ASCII becomes its capital (or its plain capital), never another
// character (Ü, 154, would become 'z').
TEST(KvToolUpperCase, LettersBeyondAsciiBecomeTheirCapitals) {
  // In ASCII { (123) becomes [ (91), and outside it the sign B0 becomes 90 and C9 becomes A9, each
  // 32 lower. Accented letters need their own mapping because the same step would turn 9A into 7A,
  // the letter z.
  const std::pair<std::string, std::string> cases[] = {
      {"az{|}~", "AZ[\\]^"},             // the rule for ASCII as it stands
      {"\x81\x84\x94", "\x9A\x8E\x99"},  // ü ä ö
      {"\x9A\x8E", "\x9A\x8E"},          // capitals stay
      {"\x93\xA0", "OA"},                // ô á: the code page has no capital
      {"\xE1", "\xE1"},                  // ß has none at all
      {"\xB0\xC9", "\x90\xA9"},          // signs and lines: lowered as before
  };
  for (const auto& c : cases) EXPECT_EQ(upperCase(c.first), c.second) << c.first;
}

TEST(KvToolMenu, ShowsTheMenuAndQuits) {
  ToolEnv e;
  // A check queued before any key runs when the tool first waits for one, here at the menu.
  e.then([&](const Screen& s) {
    // Only columns 1 to 70 are compared, which is why the longer heading lines break off in
    // mid-word. WholeMenuScreen compares the full width.
    EXPECT_TRUE(showsScreen(s, R"(
                   KELVIDA INSTALL/UTILITIES - settings, dialyzers and
codes of the unit, single-dialysis calculators and instruction sheets
Every change is written to KELVIDA.DTA at once; U starts KELVIDA, Q en



                         MENU

          1)  SET DISK DRIVE\directory FOR DATA FILES
          2)  SELECT PRINTER DRIVER
          3)  LIST DIALYZERS
          4)  ENTER NEW DIALYZERS
          5)  ESTIMATE DIALYZER MASS TRANSFER COEFFICIENTS
          6)  PRINT NURSE/TECH INSTRUCTION SHEET
          7)  PRINT CLEARANCE/REFLOW INSTRUCTIONS
          8)  CALCULATE UREA NITROGEN REMOVAL DURING A SINGLE DIALYSIS
          9)  CALCULATE VD FROM PRE AND POST-DIALYSIS BUN
         10)  CALCULATE AVERAGE BLOOD FLOW RATE
         11)  CHANGE MODEL PARAMETERS
         12)  SEE HANDBOOK

         U)  GO TO KELVIDA PROGRAM
         Q)  QUIT
                       SELECTION =
)",
                            {.top = 1, .bottom = 24, .left = 1, .right = 70}));
    // The blank rows are read at full width, so stray text to the right of column 70 would show
    // here.
    for (int r : {4, 5, 6, 8, 21}) EXPECT_EQ(s.rowText(r), std::string(80, ' ')) << r;
  });
  e.press("q<ret>");
  EXPECT_EQ(e.run(), std::nullopt);
  EXPECT_FALSE(e.ran_out);
}

TEST(KvToolMenu, WholeMenuScreen) {
  ToolEnv e;
  e.then([&](const Screen& s) {
    EXPECT_TRUE(showsScreen(s, R"(
                   KELVIDA INSTALL/UTILITIES - settings, dialyzers and printer
codes of the unit, single-dialysis calculators and instruction sheets for staff
Every change is written to KELVIDA.DTA at once; U starts KELVIDA, Q ends.



                         MENU

          1)  SET DISK DRIVE\directory FOR DATA FILES
          2)  SELECT PRINTER DRIVER
          3)  LIST DIALYZERS
          4)  ENTER NEW DIALYZERS
          5)  ESTIMATE DIALYZER MASS TRANSFER COEFFICIENTS
          6)  PRINT NURSE/TECH INSTRUCTION SHEET
          7)  PRINT CLEARANCE/REFLOW INSTRUCTIONS
          8)  CALCULATE UREA NITROGEN REMOVAL DURING A SINGLE DIALYSIS
          9)  CALCULATE VD FROM PRE AND POST-DIALYSIS BUN
         10)  CALCULATE AVERAGE BLOOD FLOW RATE
         11)  CHANGE MODEL PARAMETERS
         12)  SEE HANDBOOK

         U)  GO TO KELVIDA PROGRAM
         Q)  QUIT
                       SELECTION =
)"));
    EXPECT_EQ(s.row(), 24);
    // The cursor waits at column 36, where the first character of the selection will appear.
    EXPECT_EQ(s.col(), 36);
  });
  e.press("Q<ret>");
  EXPECT_EQ(e.run(), std::nullopt);
  EXPECT_FALSE(e.ran_out);
}

TEST(KvToolMenu, UStartsKelvidaWithTheBlock) {
  ToolEnv e;
  e.press("u<ret>");
  // Started with a block, the tool passes the file name, the flag and the directory on unchanged
  // when U is chosen.
  HandOverBlock in{"SMITH.BAB", 1, "C:\\DATA\\"};
  NextProgram next = e.run(in);
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->program, ProgramId::Kelvida);
  EXPECT_EQ(next->args, std::vector<std::string>{"EXAMPLE"});
  EXPECT_EQ(next->block.entered_file_name, "SMITH.BAB");
  EXPECT_EQ(next->block.reentry_flag, 1);
  EXPECT_EQ(next->block.data_directory, "C:\\DATA\\");

  // Started from the command line: the file's directory is taken.
  ToolEnv f;
  std::string dta = f.config();
  // Without a block the directory comes from the file and the flag is 0. The head line is swapped
  // in the file text itself, so the tool has to read B: from disk.
  dta.replace(dta.find(kDistHeadLine2), kDistHeadLine2.size(), "\"B:\",\"0.40\",\"0.10\"\r\n");
  f.dir.write("KELVIDA.DTA", dta);
  f.press("U<ret>");
  next = f.run();
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->block.data_directory, "B:");
  EXPECT_EQ(next->block.reentry_flag, 0);
}

TEST(KvToolMenu, RefusedAnswersAskAgainAndFractionsRound) {
  ToolEnv e;
  // The range is tested before rounding: 0.7 would round to 1 and 12.4 to 12, yet both are refused
  // for lying outside 1 to 12. Inside the range the nearest entry is taken, as 1.4 and 11.6 show
  // below. 1E40 and -1E40 are too large for a single-precision number and have to be refused
  // without stopping the tool.
  for (const char* answer : {"0", "13", "X", "", "12.4", "0.7", "-1", "1E40", "-1E40"}) {
    // The answer is captured by value because the check runs inside run(), when this loop variable
    // is gone. The compared area ends at column 36, the first cell of the answer field.
    e.press(std::string(answer) + "<ret>").then([&, answer](const Screen& s) {
      EXPECT_TRUE(showsScreen(s, R"(
                         MENU

          1)  SET DISK DRIVE\directo
          2)  SELECT PRINTER DRIVER
          3)  LIST DIALYZERS
          4)  ENTER NEW DIALYZERS
          5)  ESTIMATE DIALYZER MASS
          6)  PRINT NURSE/TECH INSTR
          7)  PRINT CLEARANCE/REFLOW
          8)  CALCULATE UREA NITROGE
          9)  CALCULATE VD FROM PRE
         10)  CALCULATE AVERAGE BLOO
         11)  CHANGE MODEL PARAMETER
         12)  SEE HANDBOOK

         U)  GO TO KELVIDA PROGRAM
         Q)  QUIT
                       SELECTION =
)",
                              {.top = 7, .bottom = 24, .left = 1, .right = 36}))
          << answer;
      EXPECT_EQ(s.row(), 24);
    });
  }
  // 1.4 is entry 1 (the data directory screen).
  e.press("1.4<ret>").then([](const Screen& s) {
    EXPECT_EQ(s.rowText(10).substr(0, 49), "CURRENT DISK DRIVE\\directory FOR DATA FILES IS:  ");
  });
  e.press("<ret>");
  // 11.6 is entry 12 (the handbook, on the console here).
  e.dir.write("HANDBOOK.TXT", "KV-TOOL HANDBOOK\n");
  // The text is one line long, yet the closing prompt stands on row 24, with the rows between left
  // blank.
  e.press("11.6<ret>").then([](const Screen& s) {
    EXPECT_TRUE(showsScreen(s, R"(
KV-TOOL HANDBOOK






















............... press any key to continue
)",
                            {.top = 1, .bottom = 24, .left = 1, .right = 41}));
  });
  e.press(" Q<ret>");
  EXPECT_EQ(e.run(), std::nullopt);
  EXPECT_FALSE(e.ran_out);
}

TEST(KvToolMenu, MissingConfigurationIsRetriedUntilItIsThere) {
  ToolEnv e;
  std::string dta = e.config();
  std::filesystem::remove(e.dir / "KELVIDA.DTA");
  e.then([&](const Screen&) {
    EXPECT_TRUE(e.shows(2, "FILE 'KELVIDA.DTA' NOT FOUND")) << e.dump();
    EXPECT_TRUE(e.shows(4, "PRESS 'RETURN'"));
  });
  // The first Enter tries again and fails again. Only then does the check put the file back, so
  // the second Enter finds it and the menu appears.
  e.press("<ret>").then([&](const Screen&) {
    EXPECT_TRUE(e.shows(2, "FILE 'KELVIDA.DTA' NOT FOUND"));  // tried again
    e.dir.write("KELVIDA.DTA", dta);
  });
  e.press("<ret>").then([&](const Screen&) { EXPECT_TRUE(e.shows(7, "MENU")); });
  e.press("Q<ret>");
  EXPECT_EQ(e.run(), std::nullopt);
  EXPECT_FALSE(e.ran_out);

  // Esc (or Q) at the retry ends the program.
  ToolEnv f;
  std::filesystem::remove(f.dir / "KELVIDA.DTA");
  // Esc at the message gives up: run() returns no next program, just as Q at the menu does.
  f.press("<esc>");
  EXPECT_EQ(f.run(), std::nullopt);
  EXPECT_FALSE(f.ran_out);
}

TEST(KvToolMenu, DiskNotReadyIsRetried) {
  ToolEnv e;
  // Counts down on opens of KELVIDA.DTA alone, because && skips the decrement for other operations
  // and names. The opens see 2, 1 and 0: the first two fail with 71, the third succeeds.
  int failures = 2;
  e.seam.fail = [&](FaultSeam::Op op, const std::string& name) {
    return op == FaultSeam::Op::Open && name == "KELVIDA.DTA" && failures-- > 0 ? 71 : 0;
  };
  e.then([&](const Screen&) { EXPECT_TRUE(e.shows(2, "DISK DRIVE NOT READY")) << e.dump(); });
  e.press("<ret><ret>").then([&](const Screen&) { EXPECT_TRUE(e.shows(7, "MENU")) << e.dump(); });
  e.press("Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  // Three opens bring the counter from 2 to -1. A lower value would mean that the file was opened
  // again after the successful read.
  EXPECT_EQ(failures, -1);
}

TEST(KvToolMenu, TrailingEmptyLineIsHarmlessAndDroppedByARewrite) {
  ToolEnv e;
  std::string dta = e.config();
  // The added line end makes an empty line after the last dialyzer, which must not be taken for a
  // damaged entry: row 3 keeps its usual text instead of a warning.
  e.dir.write("KELVIDA.DTA", dta + "\r\n");
  e.then([&](const Screen&) {
    EXPECT_TRUE(e.shows(3, "Every change is written to KELVIDA.DTA at once")) << e.dump();
  });
  // Enter alone at both parameters keeps them but still causes a rewrite, and that is what drops
  // the empty line.
  e.press("11<ret><ret><ret>");
  e.press("Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  EXPECT_EQ(e.config(), dta);  // written whole, without the stray line
}

// The installed file cut short after its eighth item, as a failed copy leaves it.
std::string cutAfterItemEight(const std::string& dta) {
  Configuration c = parseConfiguration(dta, kToolDialyzerPlaces, nullptr);
  // The order is that of the items in the file, since a reader can tell them apart only by
  // position.
  const std::string items[8] = {c.printer.printer_name,     c.printer.form_feed,
                                c.printer.compressed_print, c.printer.elongated_print,
                                c.printer.elongated_off,    c.printer.unidirectional,
                                c.printer.bidirectional,    c.printer.margin_init};
  std::string cut;
  // The test for an empty text puts the comma before each item but the first. It holds even if the
  // first item is empty, because its quotes are already in the text by then.
  for (const std::string& item : items) cut += (cut.empty() ? "\"" : ",\"") + item + "\"";
  return cut + "\r\n";
}

TEST(KvToolMenu, CutFileIsWrittenOnlyWhenTheUserSaysSo) {
  ToolEnv e;
  const std::string cut = cutAfterItemEight(e.config());
  e.dir.write("KELVIDA.DTA", cut);
  e.then([&](const Screen&) {
    EXPECT_EQ(e.row(3).substr(0, 78),
              "KELVIDA.DTA has only 8 of its 15 leading items; a change asks before it writes")
        << e.dump();
  });
  // A printer chosen: the screen names every missing item before writing.
  e.press("2<ret>2<ret>").then([&](const Screen& s) {
    EXPECT_TRUE(e.shows(2, "ONLY 8 OF ITS 15 LEADING ITEMS CAN BE READ")) << e.dump();
    // The missing items 9 to 15 take rows 4 to 10, one each, so item n stands on row n - 5: the
    // slope, 14, on row 9 and the intercept, 15, on row 10.
    EXPECT_EQ(e.row(4).substr(0, 28), "      9  MARGIN AT COLUMN 0 ");
    EXPECT_EQ(e.row(9).substr(0, 15), "     14  SLOPE ");
    EXPECT_EQ(e.row(10).substr(0, 19), "     15  INTERCEPT ");
    EXPECT_TRUE(e.shows(s.row(), "WRITE KELVIDA.DTA ANYWAY? Y/N ('RETURN' FOR N): "));
  });
  // The default answer writes nothing.
  e.press("<ret>").then([&](const Screen&) {
    EXPECT_TRUE(e.shows(e.con.row(), "NOTHING WRITTEN")) << e.dump();
    // The file is compared while the message is still up, so a write made before the question was
    // answered would be noticed.
    EXPECT_EQ(e.config(), cut);
  });
  e.press(" ").then([&](const Screen&) {
    EXPECT_TRUE(e.shows(7, "MENU"));
    EXPECT_TRUE(e.shows(3, "only 8 of its 15"));
  });
  // Said yes to, the printer is written with the rest empty; the empty
  // parameters are then named.
  e.press("2<ret>2<ret>Y<ret>").then([&](const Screen&) {
    // Y leads straight back to the menu. The file now has all its leading items, though some are
    // empty, so the warning about their number gives way to the one about the parameters.
    EXPECT_TRUE(e.shows(7, "MENU")) << e.dump();
    EXPECT_EQ(e.row(3).substr(0, 72),
              "KELVIDA.DTA: no slope/intercept: KELVIDA uses 0 until entry 11 sets them");
  });
  e.press("Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  std::string problem;
  Configuration written = parseConfiguration(e.config(), kToolDialyzerPlaces, &problem);
  EXPECT_EQ(problem, "");
  // The printer typed as 2 has index 1 in the list, which counts from 0.
  EXPECT_EQ(written.printer.printer_name,
            parsePrinterList(e.dir.read("KPRINT.DRV"), nullptr)[1].printer_name);
  EXPECT_EQ(written.parameters.slope, "");
  EXPECT_TRUE(written.dialyzers.empty());
}

TEST(KvToolMenu, DamagedDialyzerLineAndTheLinesAfterItSurviveAChange) {
  ToolEnv e;
  const std::string dist = e.config();
  const size_t count = parseConfiguration(dist, kToolDialyzerPlaces, nullptr).dialyzers.size();
  // Four lines: one with a coefficient that is no number, a good entry, an empty line and junk.
  // Reading stops at the first, so the good entry after it is not used either, but all four must
  // come through a rewrite byte for byte.
  const std::string damaged = "\"BAD\",ten\r\n\"AFTER\",500\r\n\r\n junk\r\n";
  e.dir.write("KELVIDA.DTA", dist + damaged);
  // The number of the unreadable line is also the one that adds a dialyzer, because only the
  // entries before it count. It is therefore typed at entry 4 below.
  const std::string bad_line = std::to_string(count + 1);
  e.then([&](const Screen&) {
    // The fixed parts of the message are 49 and 26 characters long, 75 together; blanks fill the
    // rest of the 80 columns after the number.
    EXPECT_EQ(e.row(3), "KELVIDA.DTA kept as it stands from dialyzer line " + bad_line +
                            ": coefficient not a number" +
                            std::string(80 - 75 - bad_line.size(), ' '))
        << e.dump();
  });
  // An unrelated change (a printer), then a new dialyzer, which comes before
  // the lines that could not be read.
  e.press("2<ret>2<ret>");
  e.press("4<ret>" + bad_line + "<ret>NEW<ret>600<ret>");
  e.press("Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  const std::string now = e.config();
  // Cuts the second line out of the printer list, its line end included. Choosing printer 2 puts
  // exactly this line in place of the first line of KELVIDA.DTA.
  const std::string second_printer = [&] {
    std::string list = e.dir.read("KPRINT.DRV");
    size_t end = list.find("\r\n") + 2;
    return list.substr(end, list.find("\r\n", end) + 2 - end);
  }();
  // Four parts in order: the new printer line, the rest of the installed file, the added dialyzer,
  // then the unread lines. NEW has to come before them, or it would fall behind the point where
  // reading stops and be lost to the next start.
  EXPECT_EQ(now, second_printer + dist.substr(dist.find("\r\n") + 2) + "\"NEW\",600\r\n" + damaged);
}

TEST(KvToolMenu, UndefinedErrorLineAndRestart) {
  ToolEnv e;
  // A negative blood flow makes the logarithm's argument negative.
  e.press("5<ret>-100<ret>500<ret>-200<ret>").then([&](const Screen& s) {
    // The undefined error's line goes on with PRESS 'RETURN'.
    int r = s.row();
    // The whole text is 54 characters on one row, so the cursor waits at column 55 of that same
    // row.
    EXPECT_EQ(e.row(r).substr(0, 54), "   UNDEFINED ERROR ( 5 ) IN LINE  510 , PRESS 'RETURN'")
        << e.dump();
    EXPECT_EQ(s.col(), 55);
    EXPECT_EQ(e.row(r - 1), std::string(80, ' '));
  });
  e.press("<ret>").then([&](const Screen&) { EXPECT_TRUE(e.shows(7, "MENU")); });
  e.press("Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
}

TEST(KvToolMenu, HandbookInAnOutsidePager) {
  ToolEnv e;
  e.dir.write("HANDBOOK.TXT", "HANDBOOK\r\n");
  // The names are tried in turn: the first cannot be started, and the second is the command that
  // does nothing and succeeds. One suspension in all shows that the terminal is given up only once
  // for both tries.
  e.options.pagers = {"no-such-pager-here", "true"};
  e.press("12<ret>").then([&](const Screen&) {
    EXPECT_EQ(e.term.suspensions, 1);
    EXPECT_EQ(e.at(24, 1, sizeof("............... press any key to continue") - 1),
              "............... press any key to continue");
  });
  e.press(" Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);

  ToolEnv f;
  std::filesystem::remove(f.dir / "HANDBOOK.TXT");
  f.press("12<ret>").then([&](const Screen& s) {
    // The message ends its line, also on the last row of the window.
    EXPECT_EQ(f.row(23).substr(0, 30), "FILE 'HANDBOOK.TXT' NOT FOUND ") << f.dump();
    EXPECT_EQ(f.row(24).substr(0, 15), "PRESS 'RETURN' ");
    EXPECT_EQ(s.row(), 24);
  });
  f.press("<ret>Q<ret>");
  f.run();
  EXPECT_FALSE(f.ran_out);
}

TEST(KvToolMenu, HandbookPagedOnTheConsole) {
  ToolEnv e;
  std::string text;
  // Rows 1 to 23 hold text and row 24 the prompt, so the 30 short lines need two pages: 1 to 23,
  // then 24 to 30 on rows 1 to 7. The long line follows on row 8.
  for (int i = 1; i <= 30; ++i) text += "LINE " + std::to_string(i) + "\r\n";
  text += std::string(100, 'X') + "\n";
  e.dir.write("HANDBOOK.TXT", text);
  e.press("12<ret>").then([&](const Screen&) {
    EXPECT_EQ(e.at(1, 1, sizeof("LINE 1") - 1), "LINE 1");
    EXPECT_EQ(e.at(23, 1, sizeof("LINE 23") - 1), "LINE 23");
    EXPECT_TRUE(e.shows(24, "-- MORE --"));
  });
  e.press(" ").then([&](const Screen&) {
    EXPECT_EQ(e.at(1, 1, sizeof("LINE 24") - 1), "LINE 24");
    EXPECT_EQ(e.row(8), std::string(80, 'X'));  // a long line goes on in the next row
    // Of the 100 characters 80 fill row 8 and 20 go on in row 9. The blank after them shows that
    // none was repeated at the break.
    EXPECT_EQ(e.at(9, 1, 21), std::string(20, 'X') + " ");
    EXPECT_EQ(e.at(24, 1, sizeof("............... press any key to continue") - 1),
              "............... press any key to continue");
  });
  e.press(" Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
}

}  // namespace
}  // namespace kv::test
