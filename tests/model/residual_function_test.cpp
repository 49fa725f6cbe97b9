// Studies of patients with residual renal function, and a sweep over many
// plausible studies: a problem that lies in the targets never costs a study
// its measured results.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <map>
#include <random>
#include <string>

#include "forward_study.h"
#include "model/kinetic_model.h"
#include "model/pcr.h"
#include "model/target_flag.h"

namespace kv {
namespace {

const ModelParameters kLine{0.40f, 0.10f};

// The steady state of the average cycle found by running the cycle until it
// repeats, not from the closed form: pre- and post-dialysis BUN.
struct Levels {
  double pre, post;
};
Levels repeatedCycle(const PatientRecord& r, double V, double G) {
  const double Td = r.t_dial, Tm = r.td_mean, Kr = r.kr;
  const double dWd = double(r.wt2) - r.wt1, dWi = double(r.wt3) - r.wt2;
  const double W = (-dWd + dWi) * 500;
  const double Tmi = std::lround(10080.0 / r.n_wk - Tm);
  const double am = -W / Td, bm = W / Tmi;
  double pre = r.bun1, post = 0;
  for (int cycle = 0; cycle < 500; ++cycle) {
    post = test::levelAfter(pre, V - Tm * am, am, Tm, r.kd + Kr, G);
    pre = test::levelAfter(post, V, bm, Tmi, Kr, G);
  }
  return {pre, post};
}

struct ResidualCase {
  const char* who;
  test::TrueStudy study;
  TargetFlag flag;
};

// Children on short dialyses and adults on incremental dialysis, VD 45 to
// 75 % of body weight. Where the level that residual clearance alone holds
// (G / KR) lies below the derived target, no dialysis time is needed.
const ResidualCase kResidualCases[] = {
    {"child 15 kg, KR 4, 2 h",
     {15, 0.60, 1.0, 60, 4, 3, 120, 0.60, 0.3, 0.4, 2},
     TargetFlag::ResidualReachesTarget},
    {"child 20 kg, KR 5, 2.5 h",
     {20, 0.65, 1.2, 80, 5, 3, 150, 0.70, 0.5, 0.5, 2},
     TargetFlag::ResidualReachesTarget},
    {"child 12 kg, KR 3, 4 a week",
     {12, 0.75, 1.0, 50, 3, 4, 120, 0.50, 0.2, 0.2, 2},
     TargetFlag::ResidualReachesTarget},
    {"adult 70 kg twice weekly, KR 15",
     {70, 0.55, 1.0, 220, 15, 2, 240, 0.70, 1.5, 1.5, 3},
     TargetFlag::ResidualReachesTarget},
    {"adult 60 kg twice weekly, KR 14",
     {60, 0.45, 0.9, 180, 14, 2, 210, 0.65, 1.0, 1.0, 4},
     TargetFlag::ResidualReachesTarget},
    {"adult 80 kg once weekly, KR 14",
     {80, 0.58, 0.8, 250, 14, 1, 240, 0.60, 1.0, 1.5, 7},
     TargetFlag::ResidualReachesTarget},
    {"adult 90 kg twice weekly, KR 4",
     {90, 0.70, 1.1, 250, 4, 2, 240, 0.90, 2.0, 2.0, 3},
     TargetFlag::None},
    {"adult 55 kg thrice weekly, KR 2",
     {55, 0.50, 1.2, 200, 2, 3, 210, 0.80, 1.5, 1.5, 2},
     TargetFlag::None},
};

TEST(ResidualFunction, StudiesKeepEveryResult) {
  for (const ResidualCase& c : kResidualCases) {
    SCOPED_TRACE(c.who);
    const test::TrueStudy& s = c.study;
    PatientRecord r = test::forwardRecord(s);
    NullModelUi ui;
    ASSERT_NO_THROW(calculatePatient(r, prePostPre(), kLine, ui));

    EXPECT_NEAR(r.vd / s.V(), 1, 0.005);
    EXPECT_NEAR(r.g / s.G(), 1, 0.01);
    EXPECT_NEAR(normalisedPCR(r.g, r.vd), s.pcr, 0.02);
    const Levels steady = repeatedCycle(r, r.vd, r.g);
    EXPECT_NEAR(r.pre_mean / steady.pre, 1, 0.005);
    EXPECT_NEAR(r.tac / ((steady.pre + steady.post) / 2), 1, 0.005);
    EXPECT_NEAR(r.g_est / s.G(), 1, 0.01);  // V-est is the true volume
    EXPECT_NEAR(r.kd_est, s.K, 2);
    // The target from the model line, 0.40 x PCR + 0.10 mg/ml.
    EXPECT_NEAR(r.tac_trgt, 0.40 * normalisedPCR(r.g, r.vd) + 0.10, 1e-4);

    EXPECT_EQ(targetFlag(r), c.flag) << "T-trgt " << r.t_trgt;
    if (c.flag == TargetFlag::ResidualReachesTarget) {
      EXPECT_LT(r.t_trgt, 0);
      EXPECT_LT(r.g / r.kr, r.tac_trgt);  // what residual clearance holds alone
      EXPECT_EQ(displayedIdealTime(r), 0);
    } else {
      EXPECT_GT(r.t_trgt, 0);
      EXPECT_LT(r.t_trgt * r.n_wk, 10080);
      EXPECT_EQ(displayedIdealTime(r), r.t_trgt);
      // The target lies halfway between the pre- and post-dialysis levels.
      EXPECT_GT(r.pre_trgt, r.tac_trgt);
    }
  }
}

TEST(TargetFlag, TellsTheStoredTargets) {
  PatientRecord base;
  base.n_wk = 3;
  base.vd = 40000;
  base.g = 7;
  base.kr = 4;
  base.tac_trgt = 0.55f;
  base.t_trgt = 250;
  base.pre_trgt = 0.8f;
  struct Case {
    const char* what;
    void (*change)(PatientRecord&);
    TargetFlag flag;
  };
  const Case cases[] = {
      {"ordinary time", [](PatientRecord&) {}, TargetFlag::None},
      {"time below 0 with residual clearance", [](PatientRecord& r) { r.t_trgt = -95; },
       TargetFlag::ResidualReachesTarget},
      {"time below 0 without residual clearance",
       [](PatientRecord& r) { r.t_trgt = -95, r.kr = 0; }, TargetFlag::CheckBunValues},
      {"time of the whole cycle", [](PatientRecord& r) { r.t_trgt = 3360; },
       TargetFlag::LongerThanCycle},
      {"time just inside the cycle", [](PatientRecord& r) { r.t_trgt = 3359; }, TargetFlag::None},
      {"twice weekly, 4000 min", [](PatientRecord& r) { r.n_wk = 2, r.t_trgt = 4000; },
       TargetFlag::None},
      {"targets stored as 0 beside results",
       [](PatientRecord& r) { r.tac_trgt = 0, r.t_trgt = 0, r.pre_trgt = 0; },
       TargetFlag::TargetNotReachable},
      {"typed target kept, time and midweek BUN 0",
       [](PatientRecord& r) { r.t_trgt = 0, r.pre_trgt = 0; }, TargetFlag::TargetNotReachable},
      {"no results at all", [](PatientRecord& r) { clearResults(r); }, TargetFlag::Refused},
      {"refused with a stored time below 0",
       [](PatientRecord& r) { r.vd = 0, r.t_trgt = -95, r.kr = 0; }, TargetFlag::Refused},
  };
  for (const Case& c : cases) {
    PatientRecord r = base;
    c.change(r);
    EXPECT_EQ(targetFlag(r), c.flag) << c.what;
  }
  EXPECT_EQ(targetFlagMessage(TargetFlag::ResidualReachesTarget),
            "RESIDUAL CLEARANCE ALONE REACHES THE TARGET");
  EXPECT_EQ(targetFlagMessage(TargetFlag::LongerThanCycle),
            "TARGET TIME LONGER THAN THE DIALYSIS CYCLE");
  EXPECT_EQ(targetFlagMessage(TargetFlag::TargetNotReachable),
            "NO IDEAL TIME: TARGET NOT REACHABLE, RESULTS KEPT");
  EXPECT_EQ(targetFlagMessage(TargetFlag::CheckBunValues),
            "NO IDEAL TIME: CHECK THE BUN VALUES, RESULTS KEPT");
  EXPECT_EQ(targetFlagMessage(TargetFlag::Refused), "RE-EXAMINE ENTERED DATA FOR ERRORS");
  EXPECT_EQ(targetFlagMessage(TargetFlag::None), "");
}

// A uniform value in [lo, hi) from the generator, the same on every library.
double uniform(std::mt19937& gen, double lo, double hi) {
  return lo + (hi - lo) * (gen() >> 8) / double(1u << 24);
}

test::TrueStudy plausibleStudy(std::mt19937& gen) {
  test::TrueStudy s{};
  s.weight = uniform(gen, 10, 120);
  s.vd_share = uniform(gen, 0.45, 0.75);
  s.pcr = uniform(gen, 0.6, 1.6);
  const int week[] = {1, 2, 2, 3, 3, 3, 3, 4};
  s.n = week[gen() % 8];
  s.Td = static_cast<int>(uniform(gen, 120, 300));
  s.K = uniform(gen, 0.6, 2.0) * s.V() / s.Td;  // Kt/V 0.6 to 2.0
  s.Kr = gen() % 2 ? 0.0 : uniform(gen, 0, 0.2 * std::min(s.weight, 75.0));
  s.pre_bun = uniform(gen, 0.3, 1.2);
  s.uf = uniform(gen, 0, 0.04) * s.weight;
  s.gain = uniform(gen, 0, 0.04) * s.weight;
  s.interval_days = 7 / s.n + static_cast<int>(gen() % 2);
  if (s.interval_days * 1440 - s.Td < 720) s.interval_days = 1;
  return s;
}

// Each study either calculates or fails for a reason the model lists as its
// own: a whole number beyond 32767, a negative base to a non-integral power,
// the range check of V and G. The tally is printed for the record.
TEST(ResidualFunction, SweepOfPlausibleStudies) {
  std::mt19937 gen(20240601);
  std::map<std::string, int> tally;
  const int kStudies = 4000;
  for (int i = 0; i < kStudies; ++i) {
    const test::TrueStudy s = plausibleStudy(gen);
    PatientRecord r = test::forwardRecord(s);
    NullModelUi ui;
    try {
      calculatePatient(r, prePostPre(), kLine, ui);
      ++tally[std::string(targetFlagMessage(targetFlag(r)).empty()
                              ? "calculated"
                              : targetFlagMessage(targetFlag(r)))];
      EXPECT_NEAR(r.vd / s.V(), 1, 0.01) << "study " << i;
    } catch (const CalculationFailure& e) {
      const std::string why = e.what();
      ++tally["failure: " + why];
      const bool listed = e.reason == Reason::WholeOutOfRange || e.reason == Reason::NegativeBase ||
                          e.reason == Reason::BeyondSingleRange ||
                          e.reason == Reason::VolumeOrGeneration;
      EXPECT_TRUE(listed) << "study " << i << ": " << why;
    }
  }
  std::string summary;
  for (const auto& [what, count] : tally)
    summary += "  " + std::to_string(count) + "  " + what + "\n";
  std::cout << "sweep of " << kStudies << " studies:\n" << summary;
  RecordProperty("sweep", summary);
}

}  // namespace
}  // namespace kv
