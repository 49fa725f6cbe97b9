/*
 * Wraps float arithmetic so that a bad value stops at the operation that meets it. Each function
 * checks its operands, then the cases without a usable answer, then what it computed, and throws
 * CalculationFailure with the operation's name in the text.
 */
#include "kelvida/model/checked_math.h"

#include <cmath>
#include <string>

#include "kelvida/model/calculation_failure.h"

namespace kv::checked {
namespace {

// Kept out of line so that the checks on the way stay a compare and a branch.
[[noreturn, gnu::noinline, gnu::cold]] void fail(const char* op, const char* what) {
  throw CalculationFailure(std::string(op) + ": " + what);
}

inline float operand(float x, const char* op) {
  if (!inRange(x)) fail(op, "operand out of range");
  return x;
}

inline float result(float x, const char* op) {
  if (!inRange(x)) fail(op, "result out of range");
  return x;
}

}  // namespace

float divide(float x, float y) {
  operand(x, "division");
  if (operand(y, "division") == 0.0f) fail("division", "division by zero");
  return result(x / y, "division");
}

float power(float base, float exponent) {
  operand(base, "power");
  operand(exponent, "power");
  // A whole exponent is allowed: -2 to the power 3 is -8, while -2 to the power 0.5 would be NaN.
  if (base < 0.0f && exponent != std::trunc(exponent))
    fail("power", "negative number to a non-integral power");
  if (base == 0.0f && exponent < 0.0f) fail("power", "zero to a negative power");
  return result(std::pow(base, exponent), "power");
}

float ln(float x) {
  if (operand(x, "logarithm") <= 0.0f) fail("logarithm", "logarithm of a number not positive");
  return result(std::log(x), "logarithm");
}

int16_t nint(float x) {
  const float whole = std::round(operand(x, "whole number"));
  // Tested after rounding and before the cast, which is undefined outside int16_t: 32767.25 passes
  // as 32767, 32767.5 becomes 32768 and fails.
  if (whole < -32768.0f || whole > 32767.0f) fail("whole number", "out of range");
  return static_cast<int16_t>(whole);
}

float checkedResult(float x) { return result(x, "result"); }

}  // namespace kv::checked
