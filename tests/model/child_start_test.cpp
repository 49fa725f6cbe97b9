// Small children: the ten passes from the adult generation start of 6 mg/min
// overshoot a child's removal rate at the end of the dialysis and raise a
// negative number to a non-integral power. Those studies, and only those,
// start again from the data; a study the fixed start solves keeps its
// result bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <map>
#include <random>
#include <string>

#include "forward_study.h"
#include "model/kinetic_model.h"
#include "model/target_flag.h"

namespace kv {
namespace {

const ModelParameters kLine{0.40f, 0.10f};

double uniform(std::mt19937& gen, double lo, double hi) {
  return lo + (hi - lo) * (gen() >> 8) / double(1u << 24);
}

// A plausible study of a child of 8 to 25 kg, built forward from its true
// volume and generation.
test::TrueStudy childStudy(std::mt19937& gen) {
  test::TrueStudy s{};
  s.weight = uniform(gen, 8, 25);
  s.vd_share = uniform(gen, 0.50, 0.75);
  s.pcr = uniform(gen, 0.8, 1.8);
  const int week[] = {2, 3, 3, 3, 4};
  s.n = week[gen() % 5];
  s.Td = static_cast<int>(uniform(gen, 120, 300));
  s.K = uniform(gen, 0.8, 2.0) * s.V() / s.Td;
  s.Kr = gen() % 2 ? 0.0 : uniform(gen, 0, 0.2 * s.weight);
  s.pre_bun = uniform(gen, 0.3, 1.2);
  s.uf = uniform(gen, 0, 0.04) * s.weight;
  s.gain = uniform(gen, 0, 0.04) * s.weight;
  s.interval_days = 7 / s.n + static_cast<int>(gen() % 2);
  if (s.interval_days * 1440 - s.Td < 720) s.interval_days = 1;
  return s;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ChildStart, SweepOfChildrenIsCalculatedAndTheFixedStartKeepsItsResults) {
  std::mt19937 gen(20270102);
  const int kStudies = 3000;
  int fixed_solves = 0, restarted = 0, still_refused = 0;
  std::map<std::string, int> refusals;
  for (int i = 0; i < kStudies; ++i) {
    const test::TrueStudy truth = childStudy(gen);
    const PatientRecord typed = test::forwardRecord(truth);
    const StudyQuantities s = studyQuantities(typed, SamplingOrder::kPrePostPre);
    NullModelUi ui;
    bool fixed_failed = false;
    PassesResult fixed;
    try {
      fixed = volumeAndGenerationPasses(s, typed.kd, kFixedGenerationStart, ui);
    } catch (const CalculationFailure& e) {
      fixed_failed = e.reason == Reason::NegativeBase;
      if (!fixed_failed) continue;  // another fault: not this mend's
    }
    PatientRecord r = typed;
    try {
      calculatePatient(r, prePostPre(), kLine, ui);
    } catch (const CalculationFailure& e) {
      ++still_refused;
      ++refusals[e.what()];
      continue;
    }
    if (!fixed_failed) {
      ++fixed_solves;
      EXPECT_TRUE(sameBits(r.vd, fixed.V) && sameBits(r.g, fixed.G)) << "study " << i;
    } else {
      ++restarted;
      // Calculated, not merely accepted: the true volume and generation.
      EXPECT_NEAR(r.vd / truth.V(), 1, 0.01) << "study " << i << ", " << truth.weight << " kg";
      EXPECT_NEAR(r.g / truth.G(), 1, 0.01) << "study " << i << ", " << truth.weight << " kg";
    }
  }
  std::string figures = "  " + std::to_string(fixed_solves) + "  solved from the fixed start\n  " +
                        std::to_string(restarted) +
                        "  refused from it, calculated from the data's start\n  " +
                        std::to_string(still_refused) + "  still refused\n";
  for (const auto& [why, count] : refusals)
    figures += "    " + std::to_string(count) + "  " + why + "\n";
  std::cout << "child sweep of " << kStudies << " studies:\n" << figures;
  RecordProperty("child_sweep", figures);
  EXPECT_GT(restarted, 0) << "the sweep holds the children the fixed start refuses";
  EXPECT_EQ(still_refused, 0);
}

// The infant of the clinical review: 8 kg in steady state, BUN 66/18/66
// mg/dl, KD 30 ml/min, 4 hours thrice weekly.
TEST(ChildStart, InfantInSteadyState) {
  PatientRecord r;
  r.n_wk = 3;
  r.t_dial = r.td_mean = 240;
  r.t_intrvl = 10080 / 3 - 240;  // the average interval: the week repeats this cycle
  r.kd = 30;
  r.wt1 = 8.2f;
  r.wt2 = 8.0f;
  r.wt3 = 8.2f;
  r.bun1 = 0.66f;
  r.bun2 = 0.18f;
  r.bun3 = 0.66f;
  r.v_est = 8.0f * 600;
  NullModelUi ui;
  const StudyQuantities s = studyQuantities(r, SamplingOrder::kPrePostPre);
  try {
    volumeAndGenerationPasses(s, r.kd, kFixedGenerationStart, ui);
    ADD_FAILURE() << "the fixed start solves the infant: nothing to test";
  } catch (const CalculationFailure& e) {
    EXPECT_EQ(e.reason, Reason::NegativeBase);
  }
  calculatePatient(r, prePostPre(), kLine, ui);
  EXPECT_NE(targetFlag(r), TargetFlag::Refused);
  // The study is its own average cycle, so the model's steady state comes
  // back to the 66 mg/dl measured before each dialysis; the volume is a
  // child's share of the weight.
  EXPECT_NEAR(r.pre_mean * 100, 66, 1.0);
  EXPECT_GT(r.vd / (r.wt2 * 10), 45);
  EXPECT_LT(r.vd / (r.wt2 * 10), 75);
  EXPECT_GT(r.g, 0.0f);
}

}  // namespace
}  // namespace kv
