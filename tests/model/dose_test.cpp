// The dose of a prescription: predicted indices at the ideal time against
// values worked out by hand from the published formulas, the marks against
// the guideline minimums, and the time for a dose checked by the index at
// the time found.
#include "model/dose.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "model/kinetic_model.h"
#include "model/target_flag.h"
#include "support/worked_example.h"

namespace kv {
namespace {

// An absolute tolerance of five units in the fourth decimal, so rounding of the hand values passes
// while a wrong term in a formula shows.
constexpr double kHand = 0.0005;  // the hand values carry four decimals

// The BUN after dialysis follows from TAC as the mean of the levels before and after: in the
// second row 2 x 0.60 - 0.90 = 0.30 mg/ml, so URR is 1 - 0.30 / 0.90 = 66.667 %. The model's own
// Kt/V is KD x t / VD, 250 x 300 / 38000 = 1.9737. KR adds 10080 x 3 / 38000 = 0.7958 to the
// weekly index, 1.4322 + 0.7958 = 2.2280.
TEST(PredictedDose, MatchesTheFormulasWorkedByHand) {
  struct Case {
    const char* what;
    float tac_mgml, pre_mgml;
    int16_t t, n;
    float W, post_weight, kd, vd, kr;
    double sp, e, std_no_kr, std_with_kr, urr, model_ktv;
  };
  const Case cases[] = {
      // HALVORSEN of the example file: TAC-trgt 48.3, Pre-trgt 69.1 mg/dl at
      // 205 minutes, 1.4 kg removed down to 53.6 kg.
      {"thrice weekly", 0.483f, 0.691f, 205, 3, 1400, 53.6f, 140, 40740, 0.5f, 1.0606, 0.9044,
       1.8236, 1.9473, 60.203, 0.7045},
      {"twice weekly with residual clearance", 0.60f, 0.90f, 300, 2, 2500, 70, 250, 38000, 3,
       1.3276, 1.1983, 1.4322, 2.2280, 66.667, 1.9737},
  };
  for (const Case& c : cases) {
    TargetInputs in;
    in.n = c.n;
    // W is in ml while post_weight is in kg, so 1400 here is the 1.4 kg removed in the first row.
    in.W = c.W;
    in.K = c.kd;
    in.V = c.vd;
    in.Kr = c.kr;
    Targets t;
    t.tac_trgt = c.tac_mgml;
    t.pre_trgt = c.pre_mgml;
    t.t_trgt = c.t;
    const Dose d = predictedDose(in, t, c.post_weight);
    // The indices are optionals; stopping here keeps the lines below from dereferencing an empty
    // one.
    ASSERT_TRUE(d.indices.sp_ktv && d.indices.e_ktv && d.indices.std_ktv && d.std_ktv_with_kr)
        << c.what;
    EXPECT_NEAR(*d.indices.sp_ktv, c.sp, kHand) << c.what;
    EXPECT_NEAR(*d.indices.e_ktv, c.e, kHand) << c.what;
    EXPECT_NEAR(*d.indices.std_ktv, c.std_no_kr, kHand) << c.what;
    EXPECT_NEAR(*d.std_ktv_with_kr, c.std_with_kr, kHand) << c.what;
    EXPECT_NEAR(*d.indices.urr, c.urr, 0.005) << c.what;
    EXPECT_NEAR(*d.indices.model_ktv, c.model_ktv, kHand) << c.what;
  }
}

// Cuts the file into records of kRecordSize bytes. A file that cannot be opened gives an empty
// list, so callers must check the count before they index into it.
std::vector<PatientRecord> exampleFile() {
  std::ifstream f(KV_SOURCE_DIR "/dist/EXAMPLE.BAB", std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<PatientRecord> out;
  // The bound drops an incomplete record at the end instead of reading past the image.
  for (size_t at = 0; at + kRecordSize <= image.size(); at += kRecordSize)
    out.push_back(unpackRecord(reinterpret_cast<const uint8_t*>(image.data()) + at));
  return out;
}

// Rests on the results stored in the file, not on a new calculation: writing the file anew with
// another model line or dialyzer table can move the 205 minutes, the 1.06 and the count of ten.
TEST(PredictedDose, ExampleFileAtItsStoredIdealTimes) {
  const std::vector<PatientRecord> studies = exampleFile();
  ASSERT_EQ(studies.size(), 12u);
  const PatientRecord& halvorsen = studies[7];
  ASSERT_EQ(halvorsen.name.substr(0, 9), "HALVORSEN");
  ASSERT_EQ(halvorsen.t_trgt, 205);
  const StudyDose d = studyDose(halvorsen, SamplingOrder::kPrePostPre);
  ASSERT_TRUE(d.predicted.indices.sp_ktv);
  EXPECT_NEAR(*d.predicted.indices.sp_ktv, 1.06, 0.005);
  EXPECT_TRUE(spKtVBelowMinimum(d.predicted.indices.sp_ktv, halvorsen.n_wk));
  // The model's ideal times under-dialyse ten of the twelve.
  int below = 0;
  // A study without a prediction counts as not below, because the mark needs a value; a lost
  // prediction would therefore lower the count and fail the test.
  for (const PatientRecord& r : studies)
    below += spKtVBelowMinimum(studyDose(r, SamplingOrder::kPrePostPre).predicted.indices.sp_ktv,
                               r.n_wk);
  EXPECT_EQ(below, 10);
}

// With KR 3 ml/min and 40000 ml the week's 10080 minutes add 0.756, giving 2.756. Without a volume
// or without the dialysis part there is no sum, and the result is empty instead of a partial
// figure.
TEST(StandardKtVWithResidual, AddsTheWeeksResidualClearanceOverTheVolume) {
  EXPECT_NEAR(*stdKtVWithResidual(2.0, 3.0, 40000), 2.0 + 10080 * 3.0 / 40000, 1e-12);
  EXPECT_EQ(*stdKtVWithResidual(2.0, 0, 40000), 2.0);
  EXPECT_FALSE(stdKtVWithResidual(2.0, 3.0, 0));
  EXPECT_FALSE(stdKtVWithResidual(std::nullopt, 3.0, 40000));
}

TEST(DoseMarks, EachMinimumOnItsOwnSchedule) {
  struct Case {
    const char* what;
    bool marked;
  };
  // The marks are worked out while the table is built, and rows that must stay unmarked are
  // negated, so true means "as expected" throughout. A value equal to its minimum is not marked.
  // Schedules matter as much as values: 1.0 passes twice weekly, and 179 minutes thrice weekly is
  // short at KR 1.9 but not at KR 2.
  const Case cases[] = {
      {"spKt/V 1.19 thrice weekly", spKtVBelowMinimum(1.19, 3)},
      {"spKt/V 1.2 thrice weekly", !spKtVBelowMinimum(1.2, 3)},
      {"spKt/V 1.0 twice weekly", !spKtVBelowMinimum(1.0, 2)},
      {"spKt/V without a value", !spKtVBelowMinimum(std::nullopt, 3)},
      {"URR 64.9 thrice weekly", urrBelowMinimum(64.9, 3)},
      {"URR 65 thrice weekly", !urrBelowMinimum(65.0, 3)},
      {"URR 50 four times weekly", !urrBelowMinimum(50.0, 4)},
      {"stdKt/V+KR 2.09 twice weekly", stdKtVWithKrBelowMinimum(2.09, 2)},
      {"stdKt/V+KR 2.1 twice weekly", !stdKtVWithKrBelowMinimum(2.1, 2)},
      {"stdKt/V+KR 1.9 thrice weekly", !stdKtVWithKrBelowMinimum(1.9, 3)},
      {"179 min thrice weekly, KR 1.9", shortSession(179, 3, 1.9)},
      {"180 min thrice weekly, KR 0", !shortSession(180, 3, 0)},
      {"179 min thrice weekly, KR 2", !shortSession(179, 3, 2)},
      {"120 min twice weekly", !shortSession(120, 2, 0)},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.marked) << c.what;
  // The second argument is the number of decimals. A missing value prints as "--" without the
  // star, even when the mark is asked for.
  EXPECT_EQ(markedIndexText(1.19, 2, true), "1.19*");
  EXPECT_EQ(markedIndexText(1.25, 2, false), "1.25");
  EXPECT_EQ(markedIndexText(std::nullopt, 2, true), "--");
}

// A study calculated by the model, its targets from the PCR.
PatientRecord calculated(PatientRecord r) {
  // The record came by value, so the caller's copy keeps its inputs. A CalculationFailure is not
  // caught here: it ends the calling test rather than passing on a half-filled study.
  NullModelUi ui;
  ModelParameters line;
  line.slope = 0.40f;
  line.intercept = 0.10f;
  calculatePatient(r, prePostPre(), line, ui);
  return r;
}

// A round trip: timesForDoses searches for the time, then predictedDose computes the index from
// the targets found, and the two must agree. The three schedules cover both indices, spKt/V thrice
// weekly and stdKt/V with KR otherwise.
TEST(TimeForDose, TheIndexAtTheTimeFoundIsTheDose) {
  PatientRecord thrice = calculated(test::workedExample());
  PatientRecord twice = test::workedExample();
  twice.n_wk = 2;
  // With the 240 minutes of dialysis this makes 4320 minutes, three days from one start to the
  // next.
  twice.t_intrvl = 4080;
  twice.kr = 3;
  twice = calculated(twice);
  PatientRecord four_weekly = test::workedExample();
  four_weekly.n_wk = 4;
  four_weekly.kd = 150;
  four_weekly = calculated(four_weekly);
  for (const PatientRecord* r : {&thrice, &twice, &four_weekly}) {
    const std::optional<TargetInputs> in = storedTargetInputs(*r, SamplingOrder::kPrePostPre);
    ASSERT_TRUE(in);
    const DoseTimes times = timesForDoses(*in, r->wt2);
    EXPECT_EQ(times.index, r->n_wk == 3 ? DoseIndex::SpKtV : DoseIndex::StdKtVWithKr);
    for (const DoseTime* t : {&times.for_minimum, &times.for_target}) {
      ASSERT_TRUE(t->targets) << r->n_wk << "/wk, dose " << t->dose;
      const Dose at = predictedDose(*in, *t->targets, r->wt2);
      const std::optional<double> value =
          times.index == DoseIndex::SpKtV ? at.indices.sp_ktv : at.std_ktv_with_kr;
      ASSERT_TRUE(value);
      // The whole minute found: at the dose, not more than a minute's worth above.
      EXPECT_GE(*value, t->dose - 0.003) << r->n_wk << "/wk";
      EXPECT_LE(*value, t->dose + 0.01) << r->n_wk << "/wk";
    }
    // The target dose is the larger one, so it must need more time than the minimum.
    EXPECT_LT(times.for_minimum.targets->t_trgt, times.for_target.targets->t_trgt);
  }
  // The worked example's 248 minutes give less than 1.4 and more than 1.2.
  EXPECT_GT(timesForDoses(*storedTargetInputs(thrice, SamplingOrder::kPrePostPre), thrice.wt2)
                .for_target.targets->t_trgt,
            thrice.t_trgt);
}

TEST(TimeForDose, ADoseTheCycleCannotDeliverHasNoTime) {
  const PatientRecord r = calculated(test::workedExample());
  std::optional<TargetInputs> in = storedTargetInputs(r, SamplingOrder::kPrePostPre);
  ASSERT_TRUE(in);
  // A trial with a dialyzer far too small: 1.4 would take more than the week.
  in->K = 10;
  // Roughly, 1.2 x 41870 ml / 10 ml/min is already 5000 minutes, against a cycle of 10080 / 3 =
  // 3360, so the minimum has no time either. At 60 ml/min the target of 1.4 needs somewhat under
  // 1000 minutes, which fits.
  const DoseTimes times = timesForDoses(*in, r.wt2);
  EXPECT_FALSE(times.for_target.targets);
  EXPECT_FALSE(times.for_minimum.targets);
  in->K = 60;  // long, but within the cycle
  const DoseTimes longer = timesForDoses(*in, r.wt2);
  ASSERT_TRUE(longer.for_target.targets);
  EXPECT_GT(longer.for_target.targets->t_trgt, 600);
}

TEST(StudyDose, NoPredictionForAFlaggedOrRefusedStudy) {
  const PatientRecord ok = calculated(test::workedExample());
  ASSERT_EQ(targetFlag(ok), TargetFlag::None);
  EXPECT_TRUE(studyDose(ok, SamplingOrder::kPrePostPre).predicted.indices.sp_ktv);

  // Each copy spoils the stored targets in one way, starting from a study that does have a
  // prediction.
  PatientRecord negative = ok;
  negative.t_trgt = -30;
  negative.kr = 4;
  PatientRecord unreachable = ok;
  unreachable.t_trgt = 0;
  unreachable.pre_trgt = 0;
  // The level before dialysis is the peak of the cycle and cannot lie below its average: with pre
  // at 0.9 x TAC the level after would be 1.1 x TAC, a dialysis that raises the BUN.
  PatientRecord impossible = ok;
  impossible.pre_trgt = ok.tac_trgt * 0.9f;
  PatientRecord refused = ok;
  clearResults(refused);
  for (const PatientRecord* r : {&negative, &unreachable, &impossible, &refused}) {
    const StudyDose d = studyDose(*r, SamplingOrder::kPrePostPre);
    EXPECT_FALSE(d.predicted.indices.sp_ktv) << r->t_trgt;
    EXPECT_FALSE(d.predicted.std_ktv_with_kr) << r->t_trgt;
  }
  // A refused study has no time for any dose; its measured indices stay.
  const StudyDose d = studyDose(refused, SamplingOrder::kPrePostPre);
  EXPECT_FALSE(d.times.for_minimum.targets);
  EXPECT_TRUE(d.measured.indices.sp_ktv);
  // The residual part is divided by VD, which clearResults has set to 0; the measured spKt/V comes
  // from the samples and needs no VD.
  EXPECT_FALSE(d.measured.std_ktv_with_kr);
}

}  // namespace
}  // namespace kv
