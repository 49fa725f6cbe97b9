/*
 * Checks the kinetic model from its first derived quantities to the stored results, using one
 * worked study and altered copies of it. The path under test runs from studyQuantities through the
 * ten passes for volume and generation to the average cycle, the estimates and the target time,
 * which calculatePatient writes into the record it is given; tests that need a study therefore
 * take a fresh copy. Solved values are also put back into the single-pool equations. Bad input
 * must end in a CalculationFailure with its reason, while a target that cannot be found must leave
 * the measured results standing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "base/failure.h"
#include "model/kinetic_model.h"
#include "model/pcr.h"
#include "model/target_flag.h"
#include "support/worked_example.h"

namespace kv {
namespace {

// The line turns PCR into a target TAC in mg/ml: 0.40 x 1.1685 + 0.10 = 0.567, the 56.7 mg/dl of
// the worked example.
const ModelParameters kLine{0.40f, 0.10f};

using test::workedExample;

TEST(CalculatePatient, WorkedExample) {
  PatientRecord r = workedExample();
  RecordingModelUi ui;
  calculatePatient(r, prePostPre(), kLine, ui);
  EXPECT_NEAR(r.vd / 1000, 41.87, 0.005);
  EXPECT_NEAR(r.g, 7.71, 0.005);
  EXPECT_NEAR(r.pre_mean * 100, 85, 0.5);
  EXPECT_NEAR(r.tac * 100, 58, 0.5);
  EXPECT_NEAR(normalisedPCR(r.g, r.vd), 1.17, 0.005);
  // Close to the typed 200 because V-est, 42000 ml, is close to the solved 41870: 200 x 42000 /
  // 41870 is about 200.6.
  EXPECT_EQ(r.kd_est, 201);
  EXPECT_NEAR(r.g_est, 7.73, 0.01);
  EXPECT_NEAR(r.tac_trgt * 100, 56.7, 0.05);
  // Longer than the 240 minutes given, since the target TAC of 56.7 lies below the 58 reached now.
  EXPECT_EQ(r.t_trgt, 248);
  EXPECT_NEAR(r.pre_trgt * 100, 83, 0.5);
  EXPECT_EQ(ui.starts, 1);
  // The first ten dots belong to the passes for volume and generation; a run that fails at the
  // estimates stops at ten.
  EXPECT_EQ(ui.dots, 30);
  EXPECT_TRUE(ui.notices.empty());
  // Inputs are left alone.
  EXPECT_EQ(r.kd, 200);
  EXPECT_EQ(r.v_est, 42000);
}

// The passes work out V and G from each other, so they have settled when G computed afresh from
// the last V equals the last G.
TEST(CalculatePatient, VolumeAndGenerationSettleWithinTenPasses) {
  const PatientRecord r = workedExample();
  NullModelUi ui;
  const VolumeAndGeneration s = solveVolumeAndGeneration(r, SamplingOrder::kPrePostPre, 200, ui);
  // One more pass changes nothing that shows.
  EXPECT_NEAR(generationFromVolume(s.V, s.study), s.G, 1e-4);
}

// The solved V and G reproduce the measured samples, in double precision, from
// the single-pool equations: the BUN fall on the modelled dialysis and the
// rise over the interval.
void expectModelReproducesSamples(const PatientRecord& r, SamplingOrder order, double Ca,
                                  double Cb) {
  NullModelUi ui;
  const VolumeAndGeneration s = solveVolumeAndGeneration(r, order, r.kd, ui);
  const StudyQuantities& q = s.study;
  // The rate a is in ml/min and negative when fluid is removed, so it lowers the effective
  // clearance Kt. It is also a divisor in the exponent below and must not be 0.
  const double V = s.V, G = s.G, a = q.a, Kt = r.kd + q.Kr + a;
  // V is the volume after dialysis. In the worked example a is -8.33 over 240 minutes, so the
  // volume before was 2000 ml larger.
  const double Vpre = V - q.Td * a;
  const double Cb_model = (G + (Ca * Kt - G) * std::pow(V / Vpre, -Kt / a)) / Kt;
  // In mg/ml, so the tolerance is 0.02 mg/dl.
  EXPECT_NEAR(Cb_model, Cb, 2e-4);
  const double b = q.b, Kr = q.Kr;
  // Over the interval the volume grows from V at rate b and only the residual clearance works. It
  // starts from BUN-2 in both sampling orders, since that sample is taken after the first dialysis
  // either way.
  const double Z = std::pow((q.Ti * b + V) / V, -(Kr + b) / b);
  const double C3_model = r.bun2 * Z + G * (1 - Z) / (Kr + b);
  EXPECT_NEAR(C3_model, r.bun3, 2e-4);
}

TEST(CalculatePatient, PostPrePostModelsTheSecondDialysis) {
  // BUN-1/Wt-1 are after the 2nd dialysis, BUN-3/Wt-3 before it.
  PatientRecord r = workedExample();
  r.bun1 = 0.32f;
  r.wt1 = 70.5f;
  r.t_dial = 225;
  const StudyQuantities q = studyQuantities(r, SamplingOrder::kPostPrePost);
  EXPECT_EQ(q.Ca, r.bun3);
  EXPECT_EQ(q.Cb, r.bun1);
  EXPECT_FLOAT_EQ(q.a, (70.5f - 72.0f) / 225.0f * 1000.0f);
  // W is the mean of the loss on dialysis and the gain between, in ml: (1.5 + 2.0) / 2 x 1000 =
  // 1750.
  EXPECT_FLOAT_EQ(q.W, (1.5f + 2.0f) * 500.0f);
  EXPECT_EQ(q.Td, 225.0f);
  expectModelReproducesSamples(r, SamplingOrder::kPostPrePost, r.bun3, r.bun1);

  // The same bytes in a pre-post-pre file model the first dialysis.
  const StudyQuantities p = studyQuantities(r, SamplingOrder::kPrePostPre);
  EXPECT_EQ(p.Ca, r.bun1);
  EXPECT_EQ(p.Cb, r.bun2);
  expectModelReproducesSamples(workedExample(), SamplingOrder::kPrePostPre, 0.80, 0.30);

  RecordingModelUi ui;
  calculatePatient(r, postPrePost(), kLine, ui);
  EXPECT_EQ(ui.dots, 30);
  // Wide limits for a plausible volume; the exact check was made above by reproducing the samples.
  EXPECT_GT(r.vd, 20000);
  EXPECT_LT(r.vd, 60000);
}

TEST(StudyQuantities, StandInValuesForNoChange) {
  struct Case {
    const char* what;
    float wt1, wt2, wt3;
    float a, b, W;
  };
  // A rate of 0 would be divided by, so 0.1 and 0.01 ml/min take its place. W is averaged from the
  // real weights: 0 lost and 2 kg gained give 1000 ml. In the last row 2 kg gained on dialysis
  // cancels 2 kg gained off it, and the mean of 0 becomes 25.
  const Case cases[] = {
      {"no change on dialysis: a small gain", 70, 70, 72, 0.1f, 2.0f / 2640 * 1000, 1000},
      {"no change in the interval", 72, 70, 70, -2.0f / 240 * 1000, 0.01f, 1000},
      {"all weights equal", 70, 70, 70, 0.1f, 0.01f, 25},
      {"equal changes on and off dialysis", 70, 72, 74, 2.0f / 240 * 1000, 2.0f / 2640 * 1000, 25},
  };
  for (const Case& c : cases) {
    PatientRecord r = workedExample();
    r.wt1 = c.wt1;
    r.wt2 = c.wt2;
    r.wt3 = c.wt3;
    const StudyQuantities q = studyQuantities(r, SamplingOrder::kPrePostPre);
    EXPECT_FLOAT_EQ(q.a, c.a) << c.what;
    EXPECT_FLOAT_EQ(q.b, c.b) << c.what;
    EXPECT_FLOAT_EQ(q.W, c.W) << c.what;
    // The mean interval is a third of the week less the mean dialysis: 10080 / 3 - 240.
    EXPECT_EQ(q.Tmi, 3120) << c.what;
    EXPECT_FLOAT_EQ(q.am, -c.W / 240) << c.what;  // divides by T-dial
    EXPECT_FLOAT_EQ(q.bm, c.W / 3120) << c.what;
  }
}

// Two dialysis times are in play: 2000 ml over T-dial gives 10 ml/min, where Td-mean would give
// 8.33. Making both 240, as in the worked example, would hide a mix-up.
TEST(StudyQuantities, MeanCycleUsesTDialForUltrafiltration) {
  PatientRecord r = workedExample();
  r.t_dial = 200;  // Td-mean stays 240
  const StudyQuantities q = studyQuantities(r, SamplingOrder::kPrePostPre);
  EXPECT_FLOAT_EQ(q.am, -2000.0f / 200);
  EXPECT_EQ(q.Tmi, 3120);  // from Td-mean
}

TEST(SolveVolumeAndGeneration, RangeCheckIncludesItsEnds) {
  EXPECT_TRUE(volumeAndGenerationInRange(0, 0));
  EXPECT_TRUE(volumeAndGenerationInRange(200000, 30));
  // nextafter gives the very next float above the limit, so this shows that the limit itself is
  // the last value accepted.
  EXPECT_FALSE(volumeAndGenerationInRange(40000, std::nextafter(30.0f, 31.0f)));
  EXPECT_FALSE(volumeAndGenerationInRange(std::nextafter(200000.0f, 3e5f), 8));
  EXPECT_FALSE(volumeAndGenerationInRange(40000, -1e-6f));
  EXPECT_FALSE(volumeAndGenerationInRange(-1, 8));
}

TEST(CalculatePatient, EachFaultEndsInCalculationFailure) {
  struct Case {
    const char* what;
    std::function<void(PatientRecord&)> change;
    Reason cause;
  };
  // Each row changes the worked example just enough to reach one fault. The mean interval is 10080
  // / n - Td-mean: 1440 - 1440 = 0 for seven a week, 3360 - 4800 = -1440 for the long dialysis,
  // and 3360 + 30000 = 33360 for the negative one, beyond the 32767 of a 16-bit integer.
  const Case faults[] = {
      {"T-dial 0", [](PatientRecord& r) { r.t_dial = 0; }, Reason::DivisionByZero},
      {"T-intrvl 0", [](PatientRecord& r) { r.t_intrvl = 0; }, Reason::DivisionByZero},
      {"no dialyses a week", [](PatientRecord& r) { r.n_wk = 0; }, Reason::DivisionByZero},
      {"mean interval 0", [](PatientRecord& r) { r.n_wk = 7, r.td_mean = 1440; },
       Reason::NoInterval},
      // 80 typed as hours: the dialyses would outlast the week, giving negative levels
      {"average dialysis longer than the cycle", [](PatientRecord& r) { r.td_mean = 4800; },
       Reason::NoInterval},
      {"all BUN equal: X = 1", [](PatientRecord& r) { r.bun1 = r.bun2 = r.bun3 = 0.5f; },
       Reason::DivisionByZero},
      {"mean interval beyond a whole number", [](PatientRecord& r) { r.td_mean = -30000; },
       Reason::WholeOutOfRange},
      {"BUN after dialysis below G / Kt", [](PatientRecord& r) { r.bun2 = 0.01f; },
       Reason::NegativeBase},
      {"effective clearance from a BUN below c", [](PatientRecord& r) { r.bun2 = 0.05f; },
       Reason::LogOfNonPositive},
      {"volume above 200000 ml", [](PatientRecord& r) { r.bun2 = 0.70f; },
       Reason::VolumeOrGeneration},
      {"generation above 30 mg/min", [](PatientRecord& r) { r.bun3 = 3.0f; },
       Reason::VolumeOrGeneration},
  };
  for (const Case& c : faults) {
    PatientRecord r = workedExample();
    c.change(r);
    NullModelUi ui;
    try {
      calculatePatient(r, prePostPre(), kLine, ui);
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const CalculationFailure& e) {
      // The reason is compared as well, because a fault caught at a later step would still throw
      // but tell the user something else.
      EXPECT_EQ(e.reason, c.cause) << c.what << ": " << e.what();
    }
  }
}

// calculatePatient stores results as it goes and does not take them back on failure. A caller that
// must not keep a partial study has to call clearResults itself.
TEST(CalculatePatient, ZeroEstimatedVolumeFailsAfterVolumeAndGenerationAreStored) {
  PatientRecord r = workedExample();
  r.v_est = 0;
  RecordingModelUi ui;
  EXPECT_THROW(calculatePatient(r, prePostPre(), kLine, ui), CalculationFailure);
  EXPECT_NEAR(r.vd, 41870, 10);
  EXPECT_NEAR(r.g, 7.71, 0.005);
  EXPECT_EQ(r.kd_est, 0);
  EXPECT_EQ(r.t_trgt, 0);
  EXPECT_EQ(ui.dots, 10);
}

TEST(CalculatePatient, TargetsThatCannotBeFoundKeepTheMeasuredResults) {
  // A model line typed with intercept -1 derives a target below 0; raising
  // it leaves (0, 3] mg/ml before it is ever reached.
  PatientRecord r = workedExample();
  RecordingModelUi ui;
  ASSERT_NO_THROW(calculatePatient(r, prePostPre(), {0.40f, -1.0f}, ui));
  // The line enters only into the target, so the measured results of both runs must be equal to
  // the last bit.
  PatientRecord expected = workedExample();
  calculatePatient(expected, prePostPre(), kLine, ui);
  EXPECT_EQ(r.vd, expected.vd);
  EXPECT_EQ(r.g, expected.g);
  EXPECT_EQ(r.pre_mean, expected.pre_mean);
  EXPECT_EQ(r.tac, expected.tac);
  EXPECT_EQ(r.kd_est, expected.kd_est);
  EXPECT_EQ(r.g_est, expected.g_est);
  EXPECT_EQ(r.tac_trgt, 0) << "the record's target (0: from the PCR) stays";
  EXPECT_EQ(r.t_trgt, 0);
  EXPECT_EQ(r.pre_trgt, 0);
  EXPECT_EQ(targetFlag(r), TargetFlag::TargetNotReachable);
  EXPECT_EQ(targetFlag(expected), TargetFlag::None);
}

TEST(CalculatePatient, ATypedTargetThatCannotBeReachedIsKept) {
  // A study whose target of 60 mg/dl, six dialyses a week at 80 ml/min,
  // is raised once and then turns back: no time is found.
  PatientRecord r = workedExample();
  r.kr = 2.5f;
  r.wt1 = 92, r.wt2 = 88.8f, r.wt3 = 91.5f;
  r.bun1 = 0.88f, r.bun2 = 0.27f, r.bun3 = 0.79f;
  r.v_est = 53280;
  r.n_wk = 6;
  r.kd = 80;
  r.tac_trgt = 0.60f;
  RecordingModelUi ui;
  ASSERT_NO_THROW(calculatePatient(r, prePostPre(), kLine, ui));
  EXPECT_GT(ui.notices.size(), 0u) << "the target was adjusted before the search gave up";
  // The search raises its own working value; the target typed by the user must not be overwritten
  // by it.
  EXPECT_EQ(r.tac_trgt, 0.60f);
  EXPECT_EQ(r.t_trgt, 0);
  EXPECT_EQ(r.pre_trgt, 0);
  EXPECT_GT(r.vd, 0);
  EXPECT_TRUE(targetsNotReachable(r));
}

TEST(CalculatePatient, ClearResultsZeroesTheNineResults) {
  PatientRecord r = workedExample();
  NullModelUi ui;
  calculatePatient(r, prePostPre(), kLine, ui);
  clearResults(r);
  PatientRecord inputs = workedExample();
  // Comparing whole records shows that the inputs survive as well as that the results are back at
  // their initial values.
  EXPECT_EQ(r, inputs);
}

TEST(NormalisedPCR, GramsPerKilogramPerDay) {
  EXPECT_NEAR(normalisedPCR(7.7055f, 41872.3f), 1.1685, 1e-4);
  // With no generation just the volume term is left: 0.294 x 1000 / 1000 / 1000 x 580 = 0.1705,
  // whatever the volume.
  EXPECT_FLOAT_EQ(normalisedPCR(0, 1000), 0.294f * 0.58f);
  try {
    normalisedPCR(7.7f, 0);
    FAIL() << "no division failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number, kDivisionByZero);
  }
}

// normalisedPCR throws, optionalPCR gives an empty value for the same faults, and pcrOrZero gives
// 0. The overflow row multiplies 3e38 by 9.35, past the float limit of about 3.4e38.
TEST(NormalisedPCR, NoValueWhereVIsZeroOrTheResultOutOfRange) {
  EXPECT_EQ(optionalPCR(7.7055f, 41872.3f), normalisedPCR(7.7055f, 41872.3f));
  EXPECT_EQ(optionalPCR(7.7f, 0), std::nullopt);
  EXPECT_EQ(optionalPCR(3e38f, 1e-3f), std::nullopt);  // beyond single precision
  // Where a number must stand, the missing PCR is 0.
  EXPECT_FLOAT_EQ(pcrOrZero(7.7055f, 41872.3f), normalisedPCR(7.7055f, 41872.3f));
  EXPECT_EQ(pcrOrZero(7.7f, 0), 0.0f);
  EXPECT_EQ(pcrOrZero(3e38f, 1e-3f), 0.0f);
}

}  // namespace
}  // namespace kv
