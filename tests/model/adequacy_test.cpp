// Adequacy indices of the modelled dialysis against values worked out by hand
// (double precision, outside this code).
#include "model/adequacy.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/worked_example.h"

namespace kv {
namespace {

constexpr double kNone = NAN;  // the index is undefined for the study

struct Study {
  const char* what;
  double pre, post, pre_weight, post_weight, minutes, per_week;
  double urr, sp, e, std;
};

const Study kStudies[] = {
    {"worked example", 80, 30, 72, 70, 240, 3, 62.5, 1.146811, 1.004789, 1.953133},
    {"larger fall", 80, 25, 71, 70, 240, 3, 68.75, 1.312699, 1.145794, 2.107002},
    {"no weight loss", 80, 30, 70, 70, 240, 3, 62.5, 1.070025, 0.939521, 1.874635},
    {"twice a week", 60, 20, 70, 70, 180, 2, 66.666667, 1.173336, 0.968669, 1.256963},
    {"no pre-dialysis BUN", 0, 30, 72, 70, 240, 3, kNone, kNone, kNone, kNone},
    {"log of a negative", 80, 2, 72, 70, 240, 3, 97.5, kNone, kNone, kNone},
    {"no post-dialysis weight", 80, 30, 72, 0, 240, 3, 62.5, kNone, kNone, kNone},
    {"no dialysis time", 80, 30, 72, 70, 0, 3, 62.5, kNone, kNone, kNone},
    {"no dialyses a week", 80, 30, 72, 70, 240, 0, 62.5, 1.146811, 1.004789, kNone},
    {"eKt/V not above 0", 80, 76, 70, 70, 15, 3, 5, 0.053401, -0.044761, kNone},
    {"standard denominator below 0", 80, 40, 60, 50, 1440, 20, 50, 1.627655, 1.616964, kNone},
};

void expectIndex(const std::optional<double>& got, double want, const char* name) {
  if (std::isnan(want)) {
    EXPECT_FALSE(got.has_value()) << name << " = " << got.value_or(0);
  } else {
    ASSERT_TRUE(got.has_value()) << name;
    EXPECT_NEAR(*got, want, 5e-6) << name;
  }
}

TEST(Adequacy, IndicesOfHandWorkedStudies) {
  for (const Study& s : kStudies) {
    SCOPED_TRACE(s.what);
    const ModelledDialysis d{s.pre, s.post, s.pre_weight, s.post_weight, s.minutes, s.per_week};
    const AdequacyIndices a = adequacyIndices(d, 200, 41870);
    expectIndex(a.urr, s.urr, "URR");
    expectIndex(a.sp_ktv, s.sp, "spKt/V");
    expectIndex(a.e_ktv, s.e, "eKt/V");
    expectIndex(a.std_ktv, s.std, "stdKt/V");
  }
}

TEST(Adequacy, ModelKtVFromTheModelsVolume) {
  const ModelledDialysis d{80, 30, 72, 70, 240, 3};
  expectIndex(adequacyIndices(d, 200, 41870).model_ktv, 1.146406, "Kt/V");
  expectIndex(adequacyIndices(d, 200, 0).model_ktv, kNone, "Kt/V of VD 0");
  // The other indices do not depend on the model's volume.
  expectIndex(adequacyIndices(d, 200, 0).sp_ktv, 1.146811, "spKt/V of VD 0");
}

// The record's samples per sampling format: pre-post-pre takes the first
// dialysis, post-pre-post the second (BUN-3 -> BUN-1, Wt-3 -> Wt-1).
TEST(Adequacy, ModelledDialysisPerSamplingFormat) {
  PatientRecord r = test::workedExample();
  r.vd = 41870;
  const AdequacyIndices first = adequacyIndices(r, SamplingOrder::kPrePostPre);
  EXPECT_EQ(indexText(first.urr, 2), "62.50");
  EXPECT_EQ(indexText(first.sp_ktv, 2), "1.15");
  EXPECT_EQ(indexText(first.e_ktv, 2), "1.00");
  EXPECT_EQ(indexText(first.std_ktv, 2), "1.95");
  EXPECT_EQ(indexText(first.model_ktv, 2), "1.15");

  r.bun1 = 0.30f;  // after the second dialysis
  r.bun2 = 0.90f;  // would give a rise if it were taken as the post sample
  r.bun3 = 0.75f;
  r.wt1 = 70;
  r.wt2 = 90;
  r.wt3 = 72;
  const AdequacyIndices second = adequacyIndices(r, SamplingOrder::kPostPrePost);
  EXPECT_EQ(indexText(second.urr, 2), "60.00");
  EXPECT_EQ(indexText(second.sp_ktv, 2), "1.07");
  EXPECT_EQ(indexText(second.e_ktv, 2), "0.94");
  EXPECT_EQ(indexText(second.std_ktv, 2), "1.88");
  EXPECT_EQ(indexText(std::nullopt, 2), "--");
}

}  // namespace
}  // namespace kv
