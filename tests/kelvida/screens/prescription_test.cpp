// The prescription screen: changes tried on screen, never written.
#include "kelvida/screens/prescription.h"

#include <gtest/gtest.h>

#include "kelvida/screens/view_change.h"
#include "model/dialyzer_clearance.h"
#include "model/prescription_targets.h"
#include "patient_form_env.h"
#include "support/golden_screen.h"
#include "text/numtext.h"

namespace kv {
namespace {

using namespace test;

// gtest builds a new fixture for each test, so a test may alter example freely. Records are opened
// and the keys and checks queued first; runScreen then plays them, and what follows it sees the
// state the screen left.
struct PrescriptionTest : PatientFormEnv {
  PatientRecord example = calculatedExample("ABC", prePostPre());
  void runScreen() { run(prescriptionScreen); }
};

TEST_F(PrescriptionTest, DrawsTheMeasuredValuesAndThePrescription) {
  open({example});
  env.then([](const Screen& s) {
    EXPECT_TRUE(showsScreen(s, R"(
         PRESCRIPTION VARIABLES FOR PT #  1       ( 1 )

ABC
  UNIT NUMBER: U1
  STUDY DATE: 01/15/24
           VD = 41.87 liters    (59.8 % BW)
            G =  7.71 mg/min    (pcr = 1.17 gm/kg NBW/day)

    DIALYZER TYPE:                 NONE
    BLOOD FLOW RATE:               300      ml/min
    DIALYSATE FLOW RATE:           500      ml/min
    NUMBER OF DIALYSES/WK:         3
    RESIDUAL CLEARANCE:            0        ml/min
    DIALYZER CLEARANCE:            200      ml/min
    AV WT GAIN BETWEEN DIALYSES:   2        kg
    DESIRED TIME-AVERAGED BUN:     57       mg/dl

    PREDICTED TIME ON DIALYSIS:    4.1      hrs
    AVERAGE PRE-DIALYSIS BUN:      83       mg/dl
    DOSE AT THE PREDICTED TIME:    spKt/V 1.19*  stdKt/V(KR) 2.01  URR 63.9* %
          (changes made here are temporary, data files are unaltered)
    TIME FOR spKt/V 1.2:           4.2      hrs
    TIME FOR spKt/V 1.4:           4.8      hrs
)",
                            {.top = 1, .bottom = 23}));
    // The low four bits of attr are the foreground colour; the mask keeps the background out of
    // the comparison.
    EXPECT_EQ(s.at(1, 10).attr & 0x0F, 6);
    EXPECT_EQ(s.at(6, 12).attr & 0x0F, 4);
    EXPECT_EQ(s.at(18, 36).attr & 0x0F, 3);
    EXPECT_EQ(s.rowText(24).substr(44, 20), " F-10 = Recalculate ");
    // The cursor starts in field 1 on row 9. Each field has a row of its own, so field f stands on
    // row 8 + f: toField(4) leads to row 12.
    EXPECT_EQ(s.row(), 9);
    EXPECT_EQ(s.col(), 36);
  });
  env.press("<esc>");
  runScreen();
}

TEST_F(PrescriptionTest, AverageWeightGainFollowsTheSamplingFormat) {
  struct Case {
    SamplingFormat format;
    float wt1, wt2, wt3;
    const char* shown;
  };
  // In the second case the first two weights are equal, so the gain has to come from the third:
  // 72.5 - 70 = 2.5. The blank that ends each expected text makes the match exact, as "2 " would
  // not match a shown 2.5.
  const Case cases[] = {{prePostPre(), 72, 70, 72, "2 "}, {postPrePost(), 70, 70, 72.5f, "2.5 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // Each case starts with an empty script, so no key or check left over from the former one can
    // run in it.
    env.term = ScriptedTerminal();
    PatientRecord r = example;
    r.wt1 = c.wt1, r.wt2 = c.wt2, r.wt3 = c.wt3;
    open({r}, c.format);
    env.then([&](const Screen& s) {
      EXPECT_EQ(s.rowText(15).substr(35, std::string(c.shown).size()), c.shown);
    });
    env.press("<esc>");
    runScreen();
  }
}

TEST_F(PrescriptionTest, FourDialysesAWeekShortenTheTimeAndNothingIsWritten) {
  // The second study gives <pgdn> a page to go to, and the byte comparison at the end then covers
  // both records.
  open({example, calculatedExample("SECOND", prePostPre())});
  ASSERT_EQ(example.t_trgt, 248);
  const std::string before = bytes();
  toField(4);
  retype("4");
  env.press("<F10>").then([](const Screen& s) {
    // The stored 248 minutes are 4.13 hours, shown as 4.1; 181 minutes are 3.02, shown as 3
    // without a decimal. The blanks after it prove that nothing of the longer 4.1 is left in the
    // field.
    EXPECT_EQ(s.rowText(18).substr(35, 6), "3     ") << "181 minutes";
    // Colour 15 marks a recalculated value; the stored one was drawn in 3.
    EXPECT_EQ(s.at(18, 36).attr & 0x0F, 15);
    EXPECT_EQ(s.row(), 12) << "editing goes on in the field";
  });
  // Paging away and back shows the stored values again.
  env.press("<pgdn><pgup>").then([](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
    NUMBER OF DIALYSES/WK:         3
    RESIDUAL CLEARANCE:            0
    DIALYZER CLEARANCE:            200
    AV WT GAIN BETWEEN DIALYSES:   2
    DESIRED TIME-AVERAGED BUN:     57

    PREDICTED TIME ON DIALYSIS:    4.1
)",
                                  {.top = 12, .bottom = 18, .left = 1, .right = 39}));
  });
  env.press("<esc>");
  runScreen();
  EXPECT_EQ(bytes(), before);
}

TEST_F(PrescriptionTest, NoWeightGainPredictsWith25Millilitres) {
  PatientRecord r = example;
  r.wt1 = r.wt2 = r.wt3 = 70;
  r.tac_trgt = 0.5f;
  open({r});
  // The fourth input is the weight gain: the model is given 25 although the field goes on showing
  // 0. The expected time comes from the same prescriptionTargets the test calls directly, so a
  // difference points to the inputs the screen passed.
  TargetInputs in{r.g, r.vd, static_cast<float>(r.kd), 25, r.tac_trgt, r.n_wk, r.td_mean, r.kr};
  NullModelUi ui;
  const Targets want = prescriptionTargets(in, k.setup.params, ui);
  env.press("<F10>").then([&](const Screen& s) {
    EXPECT_EQ(s.rowText(15).substr(35, 2), "0 ");
    // Minutes times 1/6 are tenths of an hour, which are rounded and divided by 10: 248 minutes
    // give 41.3, then 41, then 4.1.
    const std::string hours = roundedText(want.t_trgt, 1.0 / 6, 10) + " ";
    EXPECT_EQ(s.rowText(18).substr(35, hours.size()), hours);
    EXPECT_EQ(s.rowText(24).substr(0, 14), std::string(14, ' ')) << "the dots are gone";
  });
  env.press("<esc>");
  runScreen();
}

TEST_F(PrescriptionTest, FasterBloodFlowOfATableDialyzerShowsTheClearanceAndShortensTheTime) {
  example.dialyzer = "CA-110";
  example.qb = 200;
  // The clearance depends on the blood flow, so qb has to be set before this call, here and for
  // faster below. The 430 must agree with what the screen uses for this dialyzer, or the clearance
  // expected on row 14 would differ.
  dialyzerClearanceFromKoA(example, 430);
  open({example});
  const std::string before = bytes();
  PatientRecord faster = example;
  faster.qb = 400;
  dialyzerClearanceFromKoA(faster, 430);
  toField(2);
  retype("400");
  env.press("<ret>").then([&](const Screen& s) {
    // Enter alone, on leaving the blood flow field, already renews the clearance; F10 is needed
    // only for the time. The blanks on both sides keep a longer number from matching.
    EXPECT_EQ(s.rowText(14).substr(34, 5), " " + std::to_string(faster.kd) + " ");
  });
  env.press("<F10>").then([&](const Screen& s) {
    const double hours = numericValue(s.rowText(18).substr(35, 8));
    // t_trgt is in minutes and row 18 in hours, hence the 60. The check that follows is needed
    // because a time of 0 would pass this one too.
    EXPECT_LT(hours, example.t_trgt / 60.0) << s.rowText(18);
    EXPECT_GT(hours, 0);
  });
  env.press("<esc>");
  runScreen();
  EXPECT_EQ(bytes(), before);
}

TEST_F(PrescriptionTest, TargetZeroIsDerivedFromThePCR) {
  // A stored target of 45 mg/dl, away from the derived 56.7, lets the check tell the two apart:
  // row 16 must show 57, not 45.
  example.tac_trgt = 0.45f;
  open({example});
  toField(8);
  retype("0");
  env.press("<F10>").then([&](const Screen& s) {
    const PatientRecord derived = calculatedExample("ABC", prePostPre());
    EXPECT_EQ(s.rowText(16).substr(35, 3), roundedText(derived.tac_trgt, 100, 1) + " ");
  });
  env.press("<esc>");
  runScreen();
}

TEST_F(PrescriptionTest, FailedPredictionEndsTheScreen) {
  example.vd = 0;  // never calculated
  example.g = 0;
  open({example});
  const std::string before = bytes();
  env.press("<F10>").then([](const Screen& s) {
    EXPECT_EQ(s.rowText(24).substr(0, 50), "RE-EXAMINE ENTERED DATA FOR ERRORS, PRESS 'RETURN'");
  });
  // This Enter answers the message and is the last key. No <esc> follows, so the screen has to end
  // by itself.
  env.press("<ret>");
  runScreen();
  EXPECT_EQ(bytes(), before);
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

// The dose stands beside the time: on row 20 the indices of the predicted
// dialysis, on rows 22 and 23 the times for the schedule's minimum and
// target dose, of the stored prescription and after F10 of the trial; a
// value below its minimum is marked '*' and drawn in the warning colour.
TEST_F(PrescriptionTest, F10ShowsTheDoseOfTheTrialAndTheTimesForTheDoses) {
  open({example});
  env.then([](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
    DOSE AT THE PREDICTED TIME:    spKt/V 1.19*
          (changes made here are temporary, dat
    TIME FOR spKt/V 1.2:           4.2      hrs
)",
                                  {.top = 20, .bottom = 22, .left = 1, .right = 47}));
    EXPECT_EQ(s.at(20, 36).attr & 0x0F, 3);
  });
  env.press("<F10>").then([&](const Screen& s) {
    // 248 minutes from 83.4 mg/dl down to 2 x 56.7 - 83.4 = 30 mg/dl.
    EXPECT_EQ(s.rowText(20),
              "    DOSE AT THE PREDICTED TIME:    spKt/V 1.19*  stdKt/V(KR) 2.01  URR 63.9* %  ");
    EXPECT_TRUE(test::showsScreen(s, R"(
    TIME FOR spKt/V 1.2:           4.2      hrs
    TIME FOR spKt/V 1.4:           4.8      hrs
)",
                                  {.top = 22, .bottom = 23, .left = 1, .right = 48}));
    // The label spKt/V starts in column 36, so its value "1.19*" fills columns 43 to 47; the star
    // in 47 has the same colour as the digits.
    EXPECT_EQ(s.at(20, 43).attr & 0x0F, 12) << "1.19* in the warning colour";
    EXPECT_EQ(s.at(20, 47).attr & 0x0F, 12);
    EXPECT_EQ(s.at(20, 63).attr & 0x0F, 15) << "2.01 is no minimum of thrice-weekly dialysis";
    EXPECT_EQ(s.at(22, 36).attr & 0x0F, 15);
  });
  // A lower target: a longer time, a higher dose, the same times for the doses.
  toField(8);
  // F10 leaves the cursor in its field, here still field 1, so the seven Enters of toField(8) end
  // on the target, row 16.
  retype("45");
  env.press("<F10>").then([&](const Screen& s) {
    const double hours = numericValue(s.rowText(18).substr(35, 8));
    EXPECT_GT(hours, 4.1) << s.rowText(18);
    // Four characters from column 43 take the number without a star that may follow it.
    const double sp = numericValue(s.rowText(20).substr(42, 4));
    EXPECT_GT(sp, 1.19) << s.rowText(20);
    EXPECT_EQ(s.rowText(22).substr(35, 4), "4.2 ");
  });
  env.press("<esc>");
  runScreen();
}

TEST_F(PrescriptionTest, OtherSchedulesAreReadByStdKtVWithTheResidualClearance) {
  open({example});
  toField(4);
  retype("2");
  // Enter moves from the dialyses per week, field 4, to the residual clearance, field 5, where the
  // 3 is typed.
  env.press("<ret>");
  retype("3");
  env.press("<F10>").then([&](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
    TIME FOR stdKt/V(KR) 2.1:
    TIME FOR stdKt/V(KR) 2.3:
)",
                                  {.top = 22, .bottom = 23, .left = 1, .right = 30}));
    EXPECT_TRUE(test::showsScreen(s, R"(
    DOSE AT THE PREDICTED TIME:    spKt/V 1.49
          (changes made here are temporary, dat
    TIME FOR stdKt/V(KR) 2.1:      4.3      hrs
)",
                                  {.top = 20, .bottom = 22, .left = 1, .right = 47}));
    // The search starts at column 37 and runs to the end of the row, so it covers all three doses.
    EXPECT_EQ(s.rowText(20).find('*', 36), std::string::npos)
        << "spKt/V and URR: thrice-weekly minimums";
  });
  env.press("<esc>");
  runScreen();
}

// A dialyzer far too small: the target is still reached in 15 hours, but no
// session of the week gives 1.2 or 1.4.
TEST_F(PrescriptionTest, ADoseTheCycleCannotGiveIsNotReachable) {
  open({example});
  toField(6);
  retype("40");
  // Two Enters pass over the weight gain, field 7, to the target in field 8.
  env.press("<ret><ret>");
  retype("70");
  env.press("<F10>").then([&](const Screen& s) {
    EXPECT_EQ(s.rowText(18).substr(35, 5), "15.6 ") << s.rowText(18);
    // The dashes stand where the hours would be, and NOT REACHABLE starts in the column of the
    // unit hrs.
    for (int row : {22, 23})
      EXPECT_EQ(s.rowText(row).substr(35, 23), "--       NOT REACHABLE ") << s.rowText(row);
  });
  env.press("<esc>");
  runScreen();
}

// A stored study whose residual clearance alone reaches the target needs no
// dialysis: 0 hours (not a negative time) beside its flag on row 25; a
// midweek target below the time-averaged one describes no dialysis: "--".
TEST_F(PrescriptionTest, ANegativeTimeShowsAsZeroAndAnImpossibleMidweekTargetAsDashes) {
  PatientRecord residual = example;
  residual.kr = 4;
  // The negative time is put into the record by hand, since the first drawing takes the time from
  // the stored study and no F10 is pressed in this test.
  residual.t_trgt = -30;
  PatientRecord impossible = example;
  // With 56.7 mg/dl as the average over time, this puts the pre-dialysis target at 46.7, below the
  // average.
  impossible.pre_trgt = example.tac_trgt - 0.1f;
  open({residual, impossible});
  env.then([&](const Screen& s) {
    // A session of no length has no dose, so row 20 shows "-", while the times for 1.2 and 1.4 are
    // still worked out.
    EXPECT_TRUE(test::showsScreen(s, R"(
    PREDICTED TIME ON DIALYSIS:    0
    AVERAGE PRE-DIALYSIS BUN:      83
    DOSE AT THE PREDICTED TIME:    spKt/V -
          (changes made here are temporary,
    TIME FOR spKt/V 1.2:           4.2
    TIME FOR spKt/V 1.4:           4.9
               ESC = Main Menu
RESIDUAL CLEARANCE ALONE REACHES THE TARGET
)",
                                  {.top = 18, .bottom = 25, .left = 1, .right = 43}));
  });
  env.press("<pgdn>").then([&](const Screen& s) {
    // The second study shows its own 4.1 hours: neither the 0 of the first page nor its own
    // impossible target affects row 18.
    EXPECT_TRUE(test::showsScreen(s, R"(
    PREDICTED TIME ON DIALYSIS:    4.1
    AVERAGE PRE-DIALYSIS BUN:      --
)",
                                  {.top = 18, .bottom = 19, .left = 1, .right = 39}));
  });
  env.press("<esc>");
  runScreen();
}

TEST_F(PrescriptionTest, EmptySelectionIsRefusedByBothScreens) {
  for (auto screen : {prescriptionScreen, viewChangeScreen}) {
    env.term = ScriptedTerminal();
    open({example});
    // open selects every record it writes, so the selection has to be cleared after it.
    k.patients.clearSelection();
    env.then([](const Screen& s) {
      EXPECT_EQ(s.rowText(12).substr(19, 36), "NO PATIENTS SELECTED, PRESS 'RETURN'");
    });
    // One Enter is the whole script: the message has to take it and the screen end without asking
    // for another key.
    env.press("<ret>");
    run(screen);
    EXPECT_EQ(env.term.keysLeft(), 0u);
  }
}

}  // namespace
}  // namespace kv
