#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "model/kinetic_model.h"
#include "model/prescription_targets.h"

namespace kv {
namespace {

const ModelParameters kLine{0.40f, 0.10f};

// The worked example's VD and G (three dialyses a week, KD 200, W 2000 ml).
TargetInputs workedExample() {
  TargetInputs in;
  in.G = 7.7055f;
  in.V = 41872.3f;
  in.K = 200;
  in.W = 2000;
  in.tac_trgt = 0;
  in.n = 3;
  in.Tm = 240;
  in.Kr = 0;
  return in;
}

void expectFailure(const TargetInputs& in, Reason cause, RecordingModelUi& ui) {
  try {
    prescriptionTargets(in, kLine, ui);
    ADD_FAILURE() << "no failure, expected reason " << static_cast<int>(cause);
  } catch (const CalculationFailure& e) {
    EXPECT_EQ(e.reason, cause) << e.what();
  }
}

TEST(PrescriptionTargets, TargetFromThePcrLine) {
  RecordingModelUi ui;
  const Targets t = prescriptionTargets(workedExample(), kLine, ui);
  EXPECT_NEAR(t.tac_trgt * 100, 56.7, 0.05);
  EXPECT_EQ(t.t_trgt, 248);
  EXPECT_NEAR(t.pre_trgt * 100, 83.4, 0.05);
  EXPECT_EQ(ui.dots, 10);
  EXPECT_EQ(ui.starts, 0);  // the caller clears the status rows
}

TEST(PrescriptionTargets, FourDialysesAWeekShortenTheTime) {
  TargetInputs in = workedExample();
  NullModelUi ui;
  in.tac_trgt = prescriptionTargets(in, kLine, ui).tac_trgt;
  in.n = 4;
  const Targets t = prescriptionTargets(in, kLine, ui);
  EXPECT_EQ(t.t_trgt, 181);
  EXPECT_NEAR(t.tac_trgt * 100, 56.7, 0.05);
}

TEST(PrescriptionTargets, TypedTargetAboveSeventyIsCapped) {
  TargetInputs typed = workedExample();
  typed.tac_trgt = 0.8f;
  TargetInputs capped = workedExample();
  capped.tac_trgt = 0.7f;
  NullModelUi ui;
  const Targets a = prescriptionTargets(typed, kLine, ui);
  const Targets b = prescriptionTargets(capped, kLine, ui);
  EXPECT_EQ(a.tac_trgt, 0.7f);
  EXPECT_EQ(a.t_trgt, b.t_trgt);
  EXPECT_EQ(a.pre_trgt, b.pre_trgt);
}

TEST(PrescriptionTargets, UnreachableTargetIsRaisedAndTheTimeStartsAgain) {
  TargetInputs in;
  in.G = 12;
  in.V = 40000;
  in.K = 200;
  in.W = 2000;  // ultrafiltration 3.3 ml/min, not above K: raise
  in.tac_trgt = 0.45f;
  in.n = 3;
  in.Tm = 240;
  RecordingModelUi ui;
  const Targets t = prescriptionTargets(in, kLine, ui);
  ASSERT_EQ(ui.notices.size(), 1u);
  EXPECT_NEAR(ui.notices[0].old_mgdl, 45, 1e-4);
  EXPECT_NEAR(ui.notices[0].new_mgdl, 50, 1e-4);
  EXPECT_NEAR(t.tac_trgt, 0.5f, 1e-6);
  // A fresh start from 600 min with the new target gives the same time.
  TargetInputs again = in;
  again.tac_trgt = t.tac_trgt;
  RecordingModelUi fresh;
  const Targets u = prescriptionTargets(again, kLine, fresh);
  EXPECT_EQ(t.t_trgt, u.t_trgt);
  EXPECT_EQ(t.pre_trgt, u.pre_trgt);
  EXPECT_EQ(fresh.dots, 10);
  EXPECT_GE(ui.dots, 10);
  EXPECT_LT(ui.dots, 20);  // the refused try wrote no dot for its failing pass
}

TEST(PrescriptionTargets, AdjustedTargetsAreNotCapped) {
  TargetInputs in = workedExample();
  in.G = 20;
  in.V = 40000;
  in.tac_trgt = 0.45f;
  RecordingModelUi ui;
  const Targets t = prescriptionTargets(in, kLine, ui);
  EXPECT_GT(t.tac_trgt, 0.7f);
  for (std::size_t i = 1; i < ui.notices.size(); ++i)
    EXPECT_NEAR(ui.notices[i].old_mgdl, ui.notices[i - 1].new_mgdl, 1e-3);
}

TEST(PrescriptionTargets, NeverEndingAdjustmentFails) {
  {  // lowering while W / 600 exceeds K: no notice, no key wait
    TargetInputs in = workedExample();
    in.K = 2;
    in.tac_trgt = 0.5f;
    RecordingModelUi ui;
    expectFailure(in, Reason::UfExceedsClearance, ui);
    EXPECT_TRUE(ui.notices.empty());
  }
  {  // raised beyond 300 mg/dl
    TargetInputs in = workedExample();
    in.K = 5;
    in.n = 1;
    in.tac_trgt = 0.7f;
    RecordingModelUi ui;
    expectFailure(in, Reason::TargetOutOfRange, ui);
    ASSERT_FALSE(ui.notices.empty());
    EXPECT_LE(ui.notices.back().new_mgdl, 300.0f);
    EXPECT_GT(ui.notices.back().new_mgdl, 295.0f);
  }
  {  // lowered, then to be raised back to the target just refused
    TargetInputs in;
    in.G = 4.3667469f;
    in.V = 11222.3105f;
    in.K = 48;
    in.W = 2537.73828f;
    in.tac_trgt = 0.171960577f;
    in.n = 6;
    in.Tm = 371;
    in.Kr = 20.8801613f;
    RecordingModelUi ui;
    expectFailure(in, Reason::AdjustmentTurnsBack, ui);
    ASSERT_EQ(ui.notices.size(), 1u);
    EXPECT_LT(ui.notices[0].new_mgdl, ui.notices[0].old_mgdl);
  }
}

TEST(PrescriptionTargets, TimesOutsideTheCycleAreReturnedAsComputed) {
  {  // the target lies above what the patient reaches without dialysis
    TargetInputs in = workedExample();
    in.G = 0.5f;
    in.Kr = 10;
    in.tac_trgt = 0.5f;
    RecordingModelUi ui;
    const Targets t = prescriptionTargets(in, kLine, ui);
    EXPECT_LT(t.t_trgt, 0);
    EXPECT_EQ(t.tac_trgt, 0.5f);
    // Residual clearance alone holds the level near G / Kr = 5 mg/dl, far
    // below the target: the time runs backwards, and with it the level
    // before the dialysis lies below the average one.
    EXPECT_LT(t.pre_trgt, t.tac_trgt);
    EXPECT_GT(t.pre_trgt, 0.0f);
    EXPECT_EQ(ui.dots, 10);
    EXPECT_TRUE(ui.notices.empty());
    // A time just below 0, which rounds to 0 minutes, is no failure either.
    in.tac_trgt = 0.074256f;
    EXPECT_NO_THROW(prescriptionTargets(in, kLine, ui));
  }
  {  // a time longer than the cycle of 3360 minutes at three dialyses a week
    TargetInputs in;
    in.G = 4.08580399f;
    in.V = 59453.3477f;
    in.K = 12.4846783f;
    in.W = 3539.80298f;
    in.tac_trgt = 0.515538812f;
    in.n = 3;
    in.Tm = 199;
    in.Kr = 3.40398288f;
    RecordingModelUi ui;
    const Targets t = prescriptionTargets(in, kLine, ui);
    EXPECT_GT(t.t_trgt, 3360);
    EXPECT_EQ(ui.dots, 10);
    EXPECT_TRUE(ui.notices.empty());
  }
}

TEST(PrescriptionTargets, WrongTimesFail) {
  {  // a time beyond 32767 minutes is not stored
    TargetInputs in;
    in.G = 1.06577301f;
    in.V = 198792.641f;
    in.K = 7;
    in.W = 2622.81177f;
    in.tac_trgt = 0.47002992f;
    in.n = 1;
    in.Tm = 370;
    RecordingModelUi ui;
    expectFailure(in, Reason::WholeOutOfRange, ui);
    EXPECT_EQ(ui.dots, 10);  // all ten passes ran; only the stored time overflows
  }
  {  // a model line beyond single precision (an intercept typed as 1E39)
    RecordingModelUi ui;
    EXPECT_THROW(
        prescriptionTargets(workedExample(), {0.40f, std::numeric_limits<float>::infinity()}, ui),
        CalculationFailure);
  }
  {
    TargetInputs in = workedExample();
    in.n = 0;
    RecordingModelUi ui;
    expectFailure(in, Reason::DivisionByZero, ui);
  }
  {
    TargetInputs in = workedExample();
    in.V = 0;
    RecordingModelUi ui;
    expectFailure(in, Reason::DivisionByZero, ui);
  }
}

}  // namespace
}  // namespace kv
