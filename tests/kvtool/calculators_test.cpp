/*
 * Drives four calculators of the tool from its main menu (choices 5, 8, 9 and 10) and compares the
 * text on the 25 by 80 screen with worked results. Each test first queues its whole script, keys
 * mixed with callbacks, and only then calls run, which plays it; a callback sees the screen as it
 * stands after the keys queued before it. The callbacks hold the environment by reference, so it
 * has to outlive run. Every script leaves by Q at the menu and gets an environment of its own, and
 * ran_out must still be false at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "kvtool/tool_env.h"

namespace kv::test {
namespace {

// The row that holds `text`, or 0.
int findRow(const ToolEnv& e, const std::string& text) {
  // Goes from the top and stops at the first match, so a text that is on screen twice gives its
  // upper row. Rows count from 1, which leaves 0 free for "not found".
  for (int r = 1; r <= 25; ++r)
    if (e.shows(r, text)) return r;
  return 0;
}

// With QB 200, QD 500 and K 150 the factor 200 * 500 / 300 is 333.3 and the logarithm of 0.7 /
// 0.25 is 1.03, which gives 343. Ten percent less is 309.
TEST(KvToolMassTransfer, WorkedExampleAndTheAdjustment) {
  ToolEnv e;
  e.press("5<ret>200<ret>500<ret>150<ret>").then([&](const Screen& s) {
    // The sizeof of a literal counts its closing NUL, hence the - 1: exactly as many columns are
    // read as the expected text has.
    EXPECT_EQ(e.at(5, 1, sizeof("        CALCULATE MASS TRANSFER COEFFICIENT") - 1),
              "        CALCULATE MASS TRANSFER COEFFICIENT");
    EXPECT_EQ(e.at(9, 1, sizeof("PRESS 'RETURN' TO ENTER INPUT AND OUTPUT BUN ") - 1),
              "PRESS 'RETURN' TO ENTER INPUT AND OUTPUT BUN ");
    // Rows are counted back from the cursor, which waits behind the question, so the check does
    // not depend on how many lines came before.
    int r = s.row();
    EXPECT_EQ(e.at(r - 2, 1, sizeof("COEFFICIENT =  343  ml/min") - 1),
              "COEFFICIENT =  343  ml/min")
        << e.dump();
    EXPECT_EQ(e.at(r, 1, sizeof("SUBTRACT 10% FROM IN-VITRO DATA? (Y/N) [Y]") - 1),
              "SUBTRACT 10% FROM IN-VITRO DATA? (Y/N) [Y]");
  });
  // Enter alone takes the default in brackets, Y, and so leads to the adjusted value.
  e.press("<ret>").then([&](const Screen& s) {
    int r = findRow(e, "THE FOLLOWING IS AN ESTIMATE");
    EXPECT_EQ(e.at(r, 1, sizeof("          THE FOLLOWING IS AN ESTIMATE FROM IN-VITRO DATA.") - 1),
              "          THE FOLLOWING IS AN ESTIMATE FROM IN-VITRO DATA.")
        << e.dump();
    EXPECT_EQ(
        e.at(r + 1, 5, sizeof("YOU SHOULD MEASURE UREA CLEARANCES IN VIVO IN YOUR OWN UNIT.") - 1),
        "YOU SHOULD MEASURE UREA CLEARANCES IN VIVO IN YOUR OWN UNIT.");
    EXPECT_EQ(e.at(r + 3, 1, sizeof("ADJUSTED COEFFICIENT =  309  ml/min") - 1),
              "ADJUSTED COEFFICIENT =  309  ml/min");
    EXPECT_EQ(e.at(s.row() - 1, 1, sizeof("PRESS ANY KEY FOR MAIN MENU") - 1),
              "PRESS ANY KEY FOR MAIN MENU");
  });
  e.press(" Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
}

TEST(KvToolMassTransfer, EdgeCases) {
  // The keys are QB, QD and K; an empty K asks for the two BUNs instead. In the first case equal
  // flows would make the divisor 0, so QD counts as 299: 300 * 299 times the logarithm of (1 -
  // 200/300) / (1 - 200/299) is 602.
  struct {
    std::string keys;
    std::string coefficient;
    std::string adjusted;  // empty: declined
  } cases[] = {
      {"300<ret>300<ret>200<ret>", "COEFFICIENT =  602  ml/min",
       "ADJUSTED COEFFICIENT =  542  ml/min"},
      {"250<ret>500<ret><ret>100<ret>30<ret>", "COEFFICIENT =  387  ml/min",
       ""},  // K = 175 from the BUNs
      {"250<ret>500<ret><ret>0<ret>30<ret>", "COEFFICIENT =  0  ml/min",
       ""},  // Ca 0: the division is skipped
      // K equal to QB is too large, 1 below is taken.
      {"200<ret>500<ret>200<ret>199<ret>", "COEFFICIENT =  1597  ml/min", ""},
  };
  // In the second case K is 250 * (100 - 30) / 100 = 175, and 500 * ln(0.65 / 0.3) gives 387. In
  // the last one 200 is refused and only the clearance is asked for again; 199 then gives 333.3 *
  // ln(0.602 / 0.005) = 1597.
  for (const auto& k : cases) {
    ToolEnv e;
    e.press("5<ret>" + k.keys).then([&](const Screen&) {
      EXPECT_NE(findRow(e, k.coefficient), 0) << k.keys << "\n" << e.dump();
    });
    // After "n" no adjusted line is due, so the check only looks for the question, which is still
    // on screen.
    e.press(k.adjusted.empty() ? "n" : "y").then([&](const Screen&) {
      if (!k.adjusted.empty())
        EXPECT_NE(findRow(e, k.adjusted), 0) << e.dump();
      else
        EXPECT_NE(findRow(e, "SUBTRACT 10% FROM IN-VITRO DATA? (Y/N) [Y]"), 0) << e.dump();
    });
    e.press(" Q<ret>");
    e.run();
    EXPECT_FALSE(e.ran_out) << k.keys;
  }
}

TEST(KvToolMassTransfer, TooLargeClearanceAsksAgainForTheClearanceOnly) {
  ToolEnv e;
  // A dialysate flow of 0 makes every clearance that is not negative too large.
  e.press("5<ret>200<ret>0<ret>150<ret>").then([&](const Screen& s) {
    EXPECT_EQ(e.at(s.row() - 3, 1, sizeof("CLEARANCE TOO LARGE, PLEASE ENTER AGAIN") - 1),
              "CLEARANCE TOO LARGE, PLEASE ENTER AGAIN")
        << e.dump();
    EXPECT_EQ(e.at(s.row(), 1, sizeof("ENTER UREA CLEARANCE (ml/min): ") - 1),
              "ENTER UREA CLEARANCE (ml/min): ");
    EXPECT_EQ(e.at(s.row() - 1, 1, sizeof("PRESS 'RETURN' TO ENTER INPUT AND OUTPUT BUN") - 1),
              "PRESS 'RETURN' TO ENTER INPUT AND OUTPUT BUN");
  });
  // 0 is not below the flow of 0 either, so all three entries are refused and the same question
  // returns each time.
  e.press("0<ret>0<ret>0<ret>").then([&](const Screen& s) {
    EXPECT_NE(findRow(e, "CLEARANCE TOO LARGE"), 0);
    EXPECT_EQ(e.at(s.row(), 1, sizeof("ENTER UREA CLEARANCE (ml/min): ") - 1),
              "ENTER UREA CLEARANCE (ml/min): ");
  });
  e.press("<esc>");  // clears nothing typed; then Enter on QB at the next run
  // -10 is below the flow of 0 and gets through, which ends the loop of questions.
  e.press("-10<ret>").then([&](const Screen&) {
    EXPECT_NE(findRow(e, "COEFFICIENT = "), 0) << e.dump();
  });
  e.press("n Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  // Enter at the blood flow returns to the menu.
  ToolEnv f;
  f.press("5<ret><ret>").then([&](const Screen&) { EXPECT_TRUE(f.shows(7, "MENU")); });
  f.press("Q<ret>");
  f.run();
  EXPECT_FALSE(f.ran_out);
}

TEST(KvToolMassTransfer, LogarithmOfANonPositiveValueIsAnUndefinedError) {
  // QD lowered to 299 below K 299.5, and a negative blood flow: the ratio
  // under the logarithm is negative.
  for (const std::string keys : {"300<ret>300<ret>299.5<ret>", "-100<ret>500<ret>-200<ret>"}) {
    ToolEnv e;
    e.press("5<ret>" + keys).then([&](const Screen&) {
      EXPECT_NE(findRow(e, "   UNDEFINED ERROR ( 5 ) IN LINE  510 , "), 0) << e.dump();
      // The error has to come before any result is printed; Return then leads back to the menu,
      // not to a new question.
      EXPECT_EQ(findRow(e, "COEFFICIENT = "), 0);
    });
    e.press("<ret>").then([&](const Screen&) { EXPECT_TRUE(e.shows(7, "MENU")); });
    e.press("Q<ret>");
    e.run();
    EXPECT_FALSE(e.ran_out) << keys;
  }
}

TEST(KvToolCalculators, UreaRemovalWorkedExample) {
  ToolEnv e;
  e.press("8<ret>80<ret>4<ret>200<ret>0<ret>40<ret>2<ret>1.0<ret>").then([&](const Screen& s) {
    EXPECT_EQ(e.at(2, 1, sizeof("ENTER INITIAL BUN (mg/dl): ") - 1), "ENTER INITIAL BUN (mg/dl): ");
    EXPECT_EQ(
        e.at(6, 1,
             sizeof("ENTER VOLUME OF UREA DISTRIBUTION AT BEGINNING OF DIALYSIS (liters): ") - 1),
        "ENTER VOLUME OF UREA DISTRIBUTION AT BEGINNING OF DIALYSIS (liters): ");
    EXPECT_EQ(e.at(8, 1, sizeof("ENTER PATIENT UREA GENERATION RATE EXPRESSED AS PROTEIN") - 1),
              "ENTER PATIENT UREA GENERATION RATE EXPRESSED AS PROTEIN");
    // The amount has a fixed width and two decimals: 21.82 follows two blanks here, and 0.00 in
    // the next test follows three.
    EXPECT_EQ(e.at(12, 1, 65), "UREA NITROGEN REMOVED DURING  4  hours OF DIALYSIS =  21.82 grams")
        << e.dump();
    EXPECT_EQ(
        e.at(16, 1, sizeof("THIS ESTIMATE IS USUALLY A BIT HIGH SINCE THE ONE COMPARTMENT") - 1),
        "THIS ESTIMATE IS USUALLY A BIT HIGH SINCE THE ONE COMPARTMENT");
    EXPECT_EQ(e.at(s.row(), 1, sizeof("PRESS ANY KEY TO RETURN TO MAIN MENU") - 1),
              "PRESS ANY KEY TO RETURN TO MAIN MENU");
  });
  e.press(" Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
}

TEST(KvToolCalculators, UreaRemovalSkipsAZeroTimeAndRefusesANegativeBase) {
  // A time of 0: the weight-loss division is skipped (a line break), a = 0.1.
  ToolEnv e;
  e.press("8<ret>80<ret>0<ret>200<ret>0<ret>40<ret>2<ret>0<ret>").then([&](const Screen&) {
    // In the worked example the protein question starts in this column, so a blank here shows that
    // it has moved down.
    EXPECT_EQ(e.at(8, 1, sizeof(" ") - 1), " ");  // the skipped step's line break
    EXPECT_NE(findRow(e, "hours OF DIALYSIS =   0.00 grams"), 0) << e.dump();
  });
  e.press(" Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  // A weight loss larger than the volume: a power of a negative base.
  ToolEnv f;
  // 50 liters lost out of 40 leave -10, so the base is -10/40 = -0.25, and its power has no real
  // value for a fractional exponent.
  f.press("8<ret>80<ret>4<ret>200<ret>0<ret>40<ret>50<ret>1<ret>").then([&](const Screen&) {
    EXPECT_NE(findRow(f, "   UNDEFINED ERROR ( 5 ) IN LINE  840 , "), 0) << f.dump();
  });
  f.press("<ret>Q<ret>");
  f.run();
  EXPECT_FALSE(f.ran_out);
}

TEST(KvToolCalculators, VolumeFromPreAndPostBunFivePasses) {
  ToolEnv e;
  // Volumes in ml and generation rates, one pair for each pass. Each pass starts from the volume
  // before it, the first from 40 liters, and the values swing in on 42514 with smaller and smaller
  // steps.
  const double V[5] = {42715.9, 42497.9, 42515.4, 42514.0, 42514.1};
  const double G[5] = {6.5185, 6.4852, 6.4879, 6.4876, 6.4877};
  e.press("9<ret>80<ret>4<ret>200<ret>0<ret>30<ret>2<ret>1<ret>").then([&](const Screen& s) {
    int first = findRow(e, "CATABOLIC RATE") + 1;
    for (int i = 0; i < 5; ++i) {
      std::string row = e.row(first + i);
      // A print zone is 14 columns wide, so the volume is read from the first 14 and the rate from
      // the rest. The numbers are compared with a tolerance, as their last digits may differ.
      EXPECT_NEAR(std::atof(row.substr(0, 14).c_str()), V[i], 0.2) << e.dump();
      EXPECT_EQ(row[14], ' ');  // G in the next print zone
      EXPECT_NEAR(std::atof(row.substr(14).c_str()), G[i], 0.0002) << row;
    }
    int r = findRow(e, "VOLUME OF UREA DISTRIBUTION = ");
    // Five pass rows and one empty row come before the result.
    EXPECT_EQ(r, first + 6);
    // Cut after two decimals: 42514.1 ml is 42.51 liters, and the digits that follow are left
    // open.
    EXPECT_EQ(e.at(r, 1, 38).substr(0, 36), "VOLUME OF UREA DISTRIBUTION =  42.51");
    EXPECT_TRUE(e.row(r).find(" liters") != std::string::npos);
    int t = findRow(e, "TOTAL UREA NITROGEN REMOVED = ");
    EXPECT_EQ(t, r + 2);
    // The label is 30 characters long, so the number starts right behind it.
    EXPECT_NEAR(std::atof(e.row(t).substr(30).c_str()), 22.39, 0.01);
    EXPECT_EQ(e.at(24, 1, sizeof("PRESS ANY KEY FOR MAIN MENU") - 1),
              "PRESS ANY KEY FOR MAIN MENU");
    EXPECT_EQ(s.row(), 24);
  });
  e.press(" Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
}

TEST(KvToolCalculators, VolumePassesWithoutAChangeOrWithANegativeRatio) {
  // Equal BUNs make X = 1: every pass skips the volume (a line break) and
  // keeps the first guess of 40 liters.
  ToolEnv e;
  e.press("9<ret>80<ret>4<ret>200<ret>0<ret>80<ret>2<ret>1<ret>").then([&](const Screen&) {
    int first = findRow(e, "CATABOLIC RATE") + 1;
    for (int i = 0; i < 5; ++i) {
      // Each pass takes two rows here, the line break of the skipped step and then the unchanged
      // pair, hence the step of 2.
      EXPECT_EQ(e.row(first + 2 * i), std::string(80, ' ')) << e.dump();
      EXPECT_EQ(e.row(first + 2 * i + 1).substr(0, 21), " 40000         6.104 ") << e.dump();
    }
    EXPECT_NE(findRow(e, "VOLUME OF UREA DISTRIBUTION =  40 liters"), 0) << e.dump();
  });
  e.press(" Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  // A generation rate above both BUN terms' reach: a negative ratio under
  // the power of the first pass.
  ToolEnv f;
  f.press("9<ret>80<ret>4<ret>200<ret>0<ret>30<ret>2<ret>10<ret>").then([&](const Screen&) {
    EXPECT_NE(findRow(f, "   UNDEFINED ERROR ( 5 ) IN LINE  910 , "), 0) << f.dump();
    EXPECT_EQ(findRow(f, "VOLUME OF UREA DISTRIBUTION"), 0);
  });
  f.press("<ret>Q<ret>");
  f.run();
  EXPECT_FALSE(f.ran_out);
}

TEST(KvToolCalculators, AverageBloodFlow) {
  ToolEnv e;
  // The title's line ends, then two empty lines before each flow.
  e.press("10<ret>").then([&](const Screen& s) {
    EXPECT_EQ(e.row(6), std::string(80, ' '));
    EXPECT_EQ(e.row(7), std::string(80, ' '));
    EXPECT_EQ(e.at(8, 1, 51), "ENTER BLOOD FLOW RATE IN ML/MIN, 'RETURN' TO STOP: ") << e.dump();
    EXPECT_EQ(s.row(), 8);
  });
  e.press("300<ret>60<ret>").then([&](const Screen& s) {
    // The flow question is in row 8 and its duration in row 9; two empty rows later the next flow
    // is in row 12.
    EXPECT_EQ(e.at(12, 1, 51), "ENTER BLOOD FLOW RATE IN ML/MIN, 'RETURN' TO STOP: ") << e.dump();
    EXPECT_EQ(s.row(), 12);
  });
  // The average is weighted by time: (300 * 60 + 200 * 180 + 250 * 0) / 240 = 225. A duration of 0
  // adds nothing and does not end the entry; Enter at the next flow does.
  e.press("200<ret>180<ret>250<ret>0<ret><ret>").then([&](const Screen& s) {
    EXPECT_EQ(e.at(5, 20, sizeof("CALCULATE AVERAGE BLOOD FLOW RATE") - 1),
              "CALCULATE AVERAGE BLOOD FLOW RATE");
    EXPECT_NE(findRow(e, "               AVERAGE BLOOD FLOW =  225  ml/min"), 0) << e.dump();
    EXPECT_EQ(e.at(24, 20, sizeof("......... press any key for main menu ") - 1),
              "......... press any key for main menu ");
    // The prompt is 38 characters long and starts in column 20, so the cursor stays behind it in
    // 58.
    EXPECT_EQ(s.col(), 58);
  });
  e.press(" Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  // Enter at the first flow: back to the menu without a result.
  ToolEnv f;
  f.press("10<ret><ret>").then([&](const Screen&) { EXPECT_TRUE(f.shows(7, "MENU")); });
  f.press("Q<ret>");
  f.run();
  EXPECT_FALSE(f.ran_out);
  // Durations that add up to 0: the division is skipped, the average stays 0.
  ToolEnv g;
  // 60 and -60 cancel out, although the weighted sum, 300 * 60 - 200 * 60 = 6000, is not 0.
  g.press("10<ret>300<ret>60<ret>200<ret>-60<ret><ret>").then([&](const Screen&) {
    EXPECT_NE(findRow(g, "AVERAGE BLOOD FLOW =  0  ml/min"), 0) << g.dump();
  });
  g.press(" Q<ret>");
  g.run();
  EXPECT_FALSE(g.ran_out);
}

}  // namespace
}  // namespace kv::test
