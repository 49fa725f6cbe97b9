#include <gtest/gtest.h>

#include "base/failure.h"
#include "base/places.h"
#include "model/dialyzer_clearance.h"

namespace kv {
namespace {

TEST(DialyzerClearanceFromKoA, Table) {
  struct Case {
    int16_t qb, qd;
    float ka;
    int16_t kd_before;
    int16_t qd_after, kd_after;
  };
  const Case cases[] = {
      {500, 500, 600, 0, 510, 274},  // equal flows: QD raised by 2 %
      {300, 500, 600, 0, 500, 226},
      {99, 100, 600, 0, 100, 85},   // ratio 0.99 exactly: bound exclusive
      {101, 100, 600, 0, 100, 86},  // ratio 1.01 exactly: bound exclusive
      {0, 500, 600, 123, 500, 0},   // no blood flow: no clearance
      {300, 0, 600, 123, 0, 123},   // no dialysate flow: unchanged
      {10, 10, 600, 123, 10, 123},  // still equal after the raise: unchanged
      {300, 500, 0, 50, 500, 0},
  };
  for (const Case& c : cases) {
    PatientRecord r;
    r.qb = c.qb;
    r.qd = c.qd;
    r.kd = c.kd_before;
    dialyzerClearanceFromKoA(r, c.ka);
    EXPECT_EQ(r.qd, c.qd_after) << c.qb << "/" << c.qd;
    EXPECT_EQ(r.kd, c.kd_after) << c.qb << "/" << c.qd;
    EXPECT_EQ(r.qb, c.qb);
  }
}

// An overflow names its own place for the "UNDEFINED ERROR" line and leaves
// the record's clearance as it was.
TEST(DialyzerClearanceFromKoA, OverflowsAreFailuresAtTheirPlace) {
  struct Case {
    int16_t qb, qd;
    float ka;
    int place;
  } cases[] = {
      {1, 1000, 1e6f, place::kKoAExponential},
      {32767, 32767, 600, place::kKoARaisedFlow},  // QD + 2 % is no whole number
  };
  for (const Case& c : cases) {
    PatientRecord r;
    r.qb = c.qb;
    r.qd = c.qd;
    r.kd = 7;
    try {
      dialyzerClearanceFromKoA(r, c.ka);
      ADD_FAILURE() << "no failure for " << c.qb << "/" << c.qd;
    } catch (const Failure& f) {
      EXPECT_EQ(f.number, kOverflow);
      EXPECT_EQ(f.place, c.place) << c.qb << "/" << c.qd;
    }
    EXPECT_EQ(r.kd, 7);
  }
}

// The worked example of the utilities' estimate, and the clearance it gives
// back through the forward relation.
TEST(KoaFromClearance, InvertsTheClearanceRelation) {
  EXPECT_EQ(koaFromClearance(200, 500, 150, 510), 343);
  PatientRecord r;
  r.qb = 200;
  r.qd = 500;
  dialyzerClearanceFromKoA(r, 343);
  EXPECT_EQ(r.kd, 150);
}

TEST(KoaFromClearance, FailuresCarryTheCallersPlace) {
  struct Case {
    float qb, qd, k;
    int number;
  };
  const Case cases[] = {
      {300, 300, 200, kDivisionByZero},      // equal flows
      {300, 500, 500, kDivisionByZero},      // k = qd
      {300, 0, -5, kDivisionByZero},         // no dialysate flow
      {1e-30f, 0, -1e10f, kDivisionByZero},  // k/qd fails before k/qb would overflow
      {300, 299, 299.5f, kIllegalCall},      // the ratio is negative
      {3e38f, 2e38f, 1, kOverflow},          // qb * qd beyond single precision
  };
  for (const Case& c : cases) {
    try {
      koaFromClearance(c.qb, c.qd, c.k, 777);
      ADD_FAILURE() << c.qb << "/" << c.qd << "/" << c.k;
    } catch (const Failure& f) {
      EXPECT_EQ(f.number, c.number) << c.qb << "/" << c.qd << "/" << c.k;
      EXPECT_EQ(f.place, 777);
    }
  }
  // A coefficient beyond a whole number is an overflow too.
  try {
    koaFromClearance(1e6f, 2e6f, 1e5f, 777);
    ADD_FAILURE();
  } catch (const Failure& f) {
    EXPECT_EQ(f.number, kOverflow);
  }
}

TEST(LookUpDialyzer, FindsTheNameIgnoringTrailingBlanks) {
  const DialyzerTable table{{"F60", 500}, {"CA90  ", 450}, {"HF80", 600}, {"HF80", 100}};
  PatientRecord r;
  r.qb = 500;
  r.qd = 500;
  r.dialyzer = "HF80    ";
  RecordingModelUi ui;
  EXPECT_TRUE(lookUpDialyzer(r, table, ui));
  EXPECT_EQ(r.kd, 274);  // the first matching entry
  EXPECT_EQ(r.qd, 510);
  EXPECT_EQ(ui.clearances, std::vector<int16_t>{274});

  r.dialyzer = "CA90";
  r.qb = 300;
  EXPECT_TRUE(lookUpDialyzer(r, table, ui));
  EXPECT_EQ(ui.clearances.back(), r.kd);
}

TEST(LookUpDialyzer, UnknownNameChangesNothing) {
  const DialyzerTable table{{"HF80", 600}};
  for (const char* name : {"hf80", "HF8", " HF80", "        "}) {
    PatientRecord r;
    r.qb = 300;
    r.qd = 500;
    r.kd = 150;
    r.dialyzer = name;
    RecordingModelUi ui;
    EXPECT_FALSE(lookUpDialyzer(r, table, ui)) << name;
    EXPECT_EQ(r.kd, 150);
    EXPECT_TRUE(ui.clearances.empty());
  }
}

TEST(LookUpDialyzer, NoBloodFlowGivesNoClearance) {
  PatientRecord r;
  r.qb = 0;
  r.qd = 500;
  r.kd = 200;
  r.dialyzer = "HF80";
  RecordingModelUi ui;
  EXPECT_TRUE(lookUpDialyzer(r, DialyzerTable{{"HF80", 600}}, ui));
  EXPECT_EQ(r.kd, 0);
}

}  // namespace
}  // namespace kv
