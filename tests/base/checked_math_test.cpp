/*
 * Runs the checked arithmetic over tables of faulty operations and compares what each one throws.
 * The operations without a place throw CalculationFailure, which is judged by its reason; those
 * called with a place throw Failure, judged by number, place and reason. The remaining checks pin
 * down the legal edges: values just inside the ranges, powers with a base of zero or below, and
 * the rounding of halves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "base/checked_math.h"
#include "base/failure.h"

namespace kv::checked {
namespace {

TEST(CheckedMath, FaultsEndInCalculationFailureWithTheirReason) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Fault {
    const char* what;
    std::function<void()> op;
    Reason reason;
  };
  // Some rows would fit two reasons and so fix which one is reported: zero by zero is a division
  // by zero, and nint(nan) is beyond the single range, not a whole number out of range. 1e38 /
  // 1e-3 would be 1e41, past the largest single of about 3.4e38, while 2^127 fits a single and is
  // refused all the same.
  const Fault faults[] = {
      {"division by zero", [] { divide(1.0f, 0.0f); }, Reason::DivisionByZero},
      {"zero by zero", [] { divide(0.0f, -0.0f); }, Reason::DivisionByZero},
      {"quotient beyond range", [] { divide(1e38f, 1e-3f); }, Reason::BeyondSingleRange},
      {"infinite operand", [=] { divide(inf, 2.0f); }, Reason::BeyondSingleRange},
      {"divisor not a number", [=] { divide(1.0f, nan); }, Reason::BeyondSingleRange},
      {"ln of zero", [] { ln(0.0f); }, Reason::LogOfNonPositive},
      {"ln of a negative", [] { ln(-1.0f); }, Reason::LogOfNonPositive},
      {"negative to a fraction", [] { power(-2.0f, 0.5f); }, Reason::NegativeBase},
      {"zero to a negative power", [] { power(0.0f, -1.0f); }, Reason::ZeroToNegativePower},
      {"power beyond range", [] { power(10.0f, 39.0f); }, Reason::BeyondSingleRange},
      {"whole number above range", [] { nint(32767.5f); }, Reason::WholeOutOfRange},
      {"whole number below range", [] { nint(-32768.5f); }, Reason::WholeOutOfRange},
      {"whole number of NaN", [=] { nint(nan); }, Reason::BeyondSingleRange},
      {"result of 2^127", [] { checkedResult(0x1p127f); }, Reason::BeyondSingleRange},
      {"target out of reach", [] { stop(Reason::TargetOutOfRange); }, Reason::TargetOutOfRange},
  };
  for (const Fault& f : faults) {
    try {
      f.op();
      // Reached only when nothing was thrown. It records the miss and the loop goes on with the
      // next row; an exception of another type is not caught here and ends the loop.
      ADD_FAILURE() << f.what << ": no failure";
    } catch (const CalculationFailure& e) {
      EXPECT_EQ(e.reason, f.reason) << f.what << ": " << e.what();
    }
  }
}

// The operations with a place end in the failure number the error handlers
// know, carrying the place; their range is what a single holds, so a value
// between 2^127 and the largest single passes here where the model refuses it.
TEST(CheckedMath, OperationsWithAPlaceEndInFailureAtThatPlace) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Fault {
    const char* what;
    std::function<void()> op;
    int number;
    Reason reason;
  };
  // Different reasons share a number: kIllegalCall stands for a negative base and for the log of
  // zero, kOverflow for 3e38 / 0.5 = 6e38 and for whole numbers out of range. Hence both number
  // and reason are compared.
  const Fault faults[] = {
      {"quotient by zero", [] { quotient(1.0f, 0.0f, 840); }, kDivisionByZero,
       Reason::DivisionByZero},
      {"quotient overflow", [] { quotient(3e38f, 0.5f, 840); }, kOverflow,
       Reason::BeyondSingleRange},
      {"negative to a fraction", [] { power(-2.0f, 0.5f, 840); }, kIllegalCall,
       Reason::NegativeBase},
      {"zero to a negative power", [] { power(0.0f, -2.0f, 840); }, kDivisionByZero,
       Reason::ZeroToNegativePower},
      {"ln of zero", [] { naturalLog(0.0f, 840); }, kIllegalCall, Reason::LogOfNonPositive},
      {"infinite", [=] { finite(inf, 840); }, kOverflow, Reason::BeyondSingleRange},
      {"zero divisor", [] { divisor(0.0f, 840); }, kDivisionByZero, Reason::DivisionByZero},
      {"whole above range", [] { nearestWhole(32767.5, 840); }, kOverflow, Reason::WholeOutOfRange},
      {"whole below range", [] { wholeInRange(-32769.0, 840); }, kOverflow,
       Reason::WholeOutOfRange},
  };
  for (const Fault& f : faults) {
    try {
      f.op();
      ADD_FAILURE() << f.what << ": no failure";
    } catch (const Failure& e) {
      EXPECT_EQ(e.number, f.number) << f.what;
      EXPECT_EQ(e.place, 840) << f.what;
      EXPECT_EQ(e.reason, f.reason) << f.what;
    }
  }
  EXPECT_EQ(quotient(2e38f, 1.0f, 840), 2e38f);
  EXPECT_EQ(power(-2.0f, 3.0f, 840), -8.0f);
  EXPECT_EQ(nearestWhole(-32768.4, 840), -32768);
}

TEST(CheckedMath, LegalOperationsPassThrough) {
  EXPECT_EQ(divide(1.0f, 4.0f), 0.25f);
  EXPECT_EQ(power(-2.0f, 3.0f), -8.0f);  // a negative base to a whole power is fine
  EXPECT_EQ(power(0.0f, 2.0f), 0.0f);
  EXPECT_EQ(power(0.0f, 0.0f), 1.0f);
  EXPECT_EQ(ln(1.0f), 0.0f);
  // The range applies to the rounded value: 32767.4 lies above 32767 but rounds to it, while
  // 32767.5 rounds to 32768 and fails.
  EXPECT_EQ(nint(32767.4f), 32767);
  EXPECT_EQ(nint(-32768.4f), -32768);
}

TEST(CheckedMath, WholeNumbersRoundExactHalvesAwayFromZero) {
  // The ties tell this rule from rounding to the even neighbour, which would give 2 for 2.5 and 0
  // for 0.5.
  const std::pair<float, int> cases[] = {{2.5f, 3},  {-2.5f, -3},  {0.5f, 1},    {-0.5f, -1},
                                         {1.49f, 1}, {-1.51f, -2}, {247.6f, 248}};
  for (const auto& [x, whole] : cases) EXPECT_EQ(nint(x), whole) << x;
}

}  // namespace
}  // namespace kv::checked
