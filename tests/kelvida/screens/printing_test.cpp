// The printer-preparation screen and the common end of printing.
#include <gtest/gtest.h>

#include "kelvida/screens/printing.h"
#include "kelvida/state/kelvida.h"
#include "support/golden_screen.h"
#include "support/test_env.h"

namespace kv::test {
namespace {

// Checks the yes/no answer of the preparation screen and the bytes that the end of a print job
// sends to the printer. Screen checks and keys are queued in the environment first and used up
// when the program code runs, so a check queued before a key sees the screen still waiting for it.
// Finished jobs are then read back from the fake printer as plain strings.
TEST(Printing, PreparationScreenGoesAheadOnAnyKeyButEsc) {
  for (const std::string key : {"<esc>", " ", "<ret>", "Q"}) {
    TestEnv env;
    Kelvida k(env.con, env.fs);
    env.then([](const Screen& s) {
      EXPECT_TRUE(showsScreen(s, R"(
                         PREPARE PRINTER FOR LISTING

             TYPE 'ESC' FOR MAIN MENU, ANY OTHER KEY TO CONTINUE
)",
                              {.top = 12, .bottom = 14, .left = 1, .right = 64}));
    });
    env.press(key);
    EXPECT_EQ(printerPreparation(k.io), key != "<esc>") << key;
    EXPECT_TRUE(env.printer.jobs.empty());
  }
}

TEST(Printing, CommonEndSendsTheThreeControlsAndEndsTheJob) {
  TestEnv env;
  Kelvida k(env.con, env.fs);
  k.setup.config.printer.margin_col0 = "<M0>";
  k.setup.config.printer.bidirectional = "<BI>";
  k.setup.config.printer.normal_print = "<NP>";
  k.setup.config.printer.compressed_print = "<CP>";
  PrintJob job = startPrintJob(k.print, "TEST", "test page", "EXAMPLE.BAB");
  job.line("REPORT");
  commonEndOfPrinting(k.errors, job);
  ASSERT_EQ(env.printer.jobs.size(), 1u);
  // The controls follow the last line in a fixed order with no line end after them; <CP> was set
  // too, so sending it would fail the comparison.
  EXPECT_EQ(env.printer.jobs[0], "REPORT\r\n<M0><BI><NP>");
  EXPECT_EQ(env.row(1), std::string(80, ' '));  // the screen cleared

  // An empty control string sends nothing.
  k.setup.config.printer.bidirectional.clear();
  PrintJob second = startPrintJob(k.print, "TEST", "test page", "EXAMPLE.BAB");
  second.text("X");
  commonEndOfPrinting(k.errors, second);
  EXPECT_EQ(env.printer.jobs.at(1), "X<M0><NP>");
}

}  // namespace
}  // namespace kv::test
