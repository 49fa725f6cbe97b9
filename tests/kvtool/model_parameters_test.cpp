/*
 * Drives the slope and intercept screen, menu choice 11, with scripted keys and compares both what
 * is drawn and the text of KELVIDA.DTA afterwards. The keys and the checks hung on them are set up
 * first and take effect when run() plays the script. Expected files are the starting text with
 * just the two values swapped, so a change to any other byte fails as well.
 */
#include <gtest/gtest.h>

#include "support/golden_screen.h"

#include "kvtool/tool_env.h"

namespace kv::test {
namespace {

// Works on its own copy of the text, which must still hold the installed line with 0.40 and 0.10:
// without it find gives npos and replace throws. The new line may be longer or shorter than the
// old one.
std::string withParameters(std::string dta, const std::string& slope,
                           const std::string& intercept) {
  return dta.replace(dta.find(kDistHeadLine2), kDistHeadLine2.size(),
                     "\"\",\"" + slope + "\",\"" + intercept + "\"\r\n");
}

TEST(KvToolModelParameters, ScreenAndStoredAsTyped) {
  ToolEnv e;
  std::string dist = e.config();
  e.press("11<ret>").then([&](const Screen& s) {
    EXPECT_EQ(e.at(2, 15, sizeof("IDEAL TAC = 0.40 * pcr + 0.10") - 1),
              "IDEAL TAC = 0.40 * pcr + 0.10");
    EXPECT_EQ(e.at(4, 1, sizeof("CURRENT VALUES: ") - 1), "CURRENT VALUES: ");
    EXPECT_EQ(e.at(5, 1, sizeof("       SLOPE = 0.40") - 1), "       SLOPE = 0.40");
    EXPECT_EQ(e.at(6, 1, sizeof("   INTERCEPT = 0.10") - 1), "   INTERCEPT = 0.10");
    EXPECT_TRUE(showsScreen(e.con.screen(), R"(
DEFAULT VALUES FOR SLOPE = 0.40, INTERCEPT = 0.10

     PRESS 'RETURN' TO LEAVE UNCHANGED, 'R' FOR D

ENTER NEW VALUE FOR SLOPE:
)",
                            {.top = 8, .bottom = 12, .left = 1, .right = 49}));
    EXPECT_EQ(s.row(), 12);
  });
  e.press(".45<ret>").then([&](const Screen& s) {
    EXPECT_EQ(e.row(13), std::string(80, ' '));
    EXPECT_EQ(e.at(14, 1, 33), "ENTER NEW VALUE FOR INTERCEPT: ? ");
    EXPECT_EQ(s.row(), 14);
  });
  e.press("-.1<ret>Q<ret>");
  e.run();
  // False means that Q ended the program, not a lack of keys.
  EXPECT_FALSE(e.ran_out);
  EXPECT_EQ(e.config(), withParameters(dist, ".45", "-.1"));
}

TEST(KvToolModelParameters, DefaultsEnterAndQuit) {
  struct {
    std::string start_slope, start_intercept, keys, slope, intercept;
  } cases[] = {
      {"0.40", "0.10", "<ret><ret>", "0.40", "0.10"},  // Enter twice: the same texts again
      {".5", ".2", "r<ret><ret>", "0.40", ".2"},       // R: the default slope, the old intercept
      {".5", ".2", "<ret>R<ret>", ".5", "0.10"},
      {".5", ".2", "0.3<ret>q<ret>", ".5", ".2"},  // Q at the intercept drops the new slope
      {".5", ".2", "Q<ret>", ".5", ".2"},
  };
  for (const auto& k : cases) {
    ToolEnv e;
    std::string start = withParameters(e.config(), k.start_slope, k.start_intercept);
    e.dir.write("KELVIDA.DTA", start);
    // The last Q leaves the main menu. A Q in k.keys leaves just this screen, so both are needed
    // in those rows.
    e.press("11<ret>" + k.keys + "Q<ret>");
    e.run();
    EXPECT_FALSE(e.ran_out) << k.keys;
    std::string expected = start;
    // The 5 counts the quotes and the comma around the two values: ".5",".2" is 2 + 2 + 5 = 9
    // characters.
    expected.replace(expected.find("\"" + k.start_slope + "\",\"" + k.start_intercept + "\""),
                     k.start_slope.size() + k.start_intercept.size() + 5,
                     "\"" + k.slope + "\",\"" + k.intercept + "\"");
    EXPECT_EQ(e.config(), expected) << k.keys;
  }
}

TEST(KvToolModelParameters, ValueZeroAndDoubleQuoteAreRefused) {
  ToolEnv e;
  std::string dist = e.config();
  // 0, 0.00, ABC and a double quote are refused with a beep; the prompt comes again.
  e.press("11<ret>0<ret>0.00<ret>ABC<ret>").then([&](const Screen& s) {
    EXPECT_EQ(e.bells(), 3);
    EXPECT_EQ(e.at(s.row(), 1, 27), "ENTER NEW VALUE FOR SLOPE: ");
  });
  // ENTER now keeps the refused text ABC, whose value is 0: refused again.
  e.press("<ret>").then([&](const Screen&) { EXPECT_EQ(e.bells(), 4); });
  e.press("1.5\"<ret>").then([&](const Screen&) { EXPECT_EQ(e.bells(), 5); });
  e.press("1E99<ret>").then([&](const Screen&) { EXPECT_EQ(e.bells(), 6); });
  // A negative slope is taken without a beep, so the seventh beep belongs to the 0 typed at the
  // intercept.
  e.press("-0.2<ret>0<ret>").then([&](const Screen& s) {
    EXPECT_EQ(e.bells(), 7);
    EXPECT_EQ(e.at(s.row(), 1, 33), "ENTER NEW VALUE FOR INTERCEPT: ? ");
  });
  e.press("<ret>");  // keeps the refused 0: refused again
  e.press(".12<ret>Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  // Four beeps up to the Enter on ABC, one each for the quote and 1E99, and two at the intercept.
  EXPECT_EQ(e.bells(), 8);
  EXPECT_EQ(e.config(), withParameters(dist, "-0.2", ".12"));
}

}  // namespace
}  // namespace kv::test
