// The model's progress line and target notices on the status rows.
#include "kelvida/state/screen_model_ui.h"

#include <gtest/gtest.h>

#include "support/golden_screen.h"
#include "support/test_env.h"

namespace kv {
namespace {

using test::TestEnv;

// The dots continue the line that progressStart leaves open, and the notice then takes over both
// status rows, so the calls must run in this order.
TEST(ScreenModelUi, ProgressLineThenAdjustmentNoticeWaitsAndClears) {
  TestEnv env(false);
  Keyboard kb(env.con);
  ScreenModelUi ui(env.con, kb);
  env.con.locate(25, 1);
  env.con.print("OLD STATUS");
  ui.progressStart();
  for (int i = 0; i < 3; ++i) ui.progressDot();
  // The label fills columns 1 to 32 and the dots 33 to 35, which puts the cursor in column 36.
  EXPECT_EQ(env.row(24).substr(0, 36), "CALCULATING DIALYSIS PARAMETERS ... ");
  EXPECT_EQ(env.row(25), std::string(80, ' '));
  EXPECT_EQ(env.con.col(), 36);

  env.then([](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
CANNOT ACHIEVE TIME-AVERAGED BUN OF  45 mg/dl.  TIME-AVERAGED BUN
           RE-ADJUSTED TO  50 mg/dl; PRESS 'RETURN'
)",
                                  {.top = 24, .bottom = 25, .left = 1, .right = 65}));
  });
  // Queued before the call, because adjustmentNotice returns only after it has read a key.
  env.press("<ret>");
  ui.adjustmentNotice(45, 50);
  EXPECT_EQ(env.row(24).substr(0, 79), std::string(79, ' '));
  EXPECT_EQ(env.row(25).substr(0, 79), std::string(79, ' '));
  EXPECT_EQ(env.con.row(), 24);
  EXPECT_EQ(env.con.col(), 1);
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

TEST(ScreenModelUi, DotsNeverScrollTheScreen) {
  TestEnv env(false);
  Keyboard kb(env.con);
  ScreenModelUi ui(env.con, kb);
  env.con.locate(1, 1);
  env.con.print("TOP");
  ui.progressStart();
  // Columns 33 to 80 hold 48 dots, so the last 12 calls must print nothing; a wrap from row 24
  // could end in a scroll that moves TOP.
  for (int i = 0; i < 60; ++i) ui.progressDot();
  EXPECT_EQ(env.row(1).substr(0, 3), "TOP");
  EXPECT_EQ(env.row(24).substr(32), std::string(48, '.'));
}

TEST(ScreenModelUi, DialyzerClearanceInRowFourteen) {
  TestEnv env(false);
  Keyboard kb(env.con);
  ScreenModelUi ui(env.con, kb);
  env.con.locate(14, 35);
  env.con.print("123456");
  ui.showDialyzerClearance(274);
  // The number and its two blanks cover columns 35 to 39; the old 6 in column 40 stays.
  EXPECT_EQ(env.row(14).substr(34, 6), " 274 6");
  EXPECT_EQ(env.con.screen().at(14, 36).attr & 0x0F, 15);
  EXPECT_EQ(env.con.screen().foreground(), 15);
}

}  // namespace
}  // namespace kv
