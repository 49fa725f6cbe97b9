/*
 * Drives the checked single-precision arithmetic up to and past its limits: one test holds calls
 * that must throw CalculationFailure, the others hold calls that must return an exact value. The
 * inputs sit close to the limits, so a changed bound or rounding rule shows up here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "kelvida/model/calculation_failure.h"
#include "kelvida/model/checked_math.h"

namespace kv::checked {
namespace {

TEST(CheckedMath, FaultsEndInCalculationFailure) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each operation is wrapped in a lambda so that it runs only inside EXPECT_THROW. 32767.5 rounds
  // to 32768, one past the range of int16_t, and 2^127 is still finite in a float, so
  // checkedResult has to refuse more than infinities.
  const std::pair<const char*, std::function<void()>> faults[] = {
      {"division by zero", [] { divide(1.0f, 0.0f); }},
      {"zero by zero", [] { divide(0.0f, -0.0f); }},
      {"quotient beyond range", [] { divide(1e38f, 1e-3f); }},
      {"infinite operand", [=] { divide(inf, 2.0f); }},
      {"divisor not a number", [=] { divide(1.0f, nan); }},
      {"ln of zero", [] { ln(0.0f); }},
      {"ln of a negative", [] { ln(-1.0f); }},
      {"negative to a fraction", [] { power(-2.0f, 0.5f); }},
      {"zero to a negative power", [] { power(0.0f, -1.0f); }},
      {"power beyond range", [] { power(10.0f, 39.0f); }},
      {"whole number above range", [] { nint(32767.5f); }},
      {"whole number below range", [] { nint(-32768.5f); }},
      {"whole number of NaN", [=] { nint(nan); }},
      {"result of 2^127", [] { checkedResult(0x1p127f); }},
  };
  for (const auto& [what, op] : faults) EXPECT_THROW(op(), CalculationFailure) << what;
}

TEST(CheckedMath, LegalOperationsPassThrough) {
  EXPECT_EQ(divide(1.0f, 4.0f), 0.25f);
  EXPECT_EQ(power(-2.0f, 3.0f), -8.0f);  // a negative base to a whole power is fine
  EXPECT_EQ(power(0.0f, 2.0f), 0.0f);
  EXPECT_EQ(power(0.0f, 0.0f), 1.0f);
  EXPECT_EQ(ln(1.0f), 0.0f);
  EXPECT_EQ(nint(32767.4f), 32767);
  EXPECT_EQ(nint(-32768.4f), -32768);
}

TEST(CheckedMath, WholeNumbersRoundExactHalvesAwayFromZero) {
  // Rounding halves to even would give 2 for 2.5 and 0 for 0.5, and would fail here.
  const std::pair<float, int> cases[] = {{2.5f, 3}, {-2.5f, -3}, {0.5f, 1}, {-0.5f, -1},
                                         {1.49f, 1}, {-1.51f, -2}, {247.6f, 248}};
  for (const auto& [x, whole] : cases) EXPECT_EQ(nint(x), whole) << x;
}

}  // namespace
}  // namespace kv::checked
