/*
 * Refuses arithmetic that has no usable outcome by throwing before a value reaches the caller. The
 * model's operations hold their operands, through operand(), to magnitudes below 2^127 and throw
 * CalculationFailure with a Reason. The operations that take a place check for the faults of their
 * own kind and throw Failure, whose number and place feed the error line. Neither exception type
 * derives from the other, so a handler for one lets the other pass. No state is kept between
 * calls.
 */
#include "base/checked_math.h"

#include <cmath>
#include <string>

namespace kv::checked {
namespace {

// Kept out of line so that the checks on the way stay a compare and a branch.
[[noreturn, gnu::noinline, gnu::cold]] void fail(const char* op, const char* what, Reason reason) {
  throw CalculationFailure(reason, std::string(op) + ": " + what);
}

[[noreturn, gnu::noinline, gnu::cold]] void failAt(int number, int place, Reason reason) {
  throw Failure(number, place, {}, reason);
}

inline float operand(float x, const char* op) {
  if (!inRange(x)) fail(op, "operand out of range", Reason::BeyondSingleRange);
  return x;
}

inline float result(float x, const char* op) {
  if (!inRange(x)) fail(op, "result out of range", Reason::BeyondSingleRange);
  return x;
}

}  // namespace

float divide(float x, float y) {
  operand(x, "division");
  // The range check comes first, so a NaN divisor is refused as out of range; the comparison also
  // catches negative zero.
  if (operand(y, "division") == 0.0f) fail("division", "division by zero", Reason::DivisionByZero);
  return result(x / y, "division");
}

float power(float base, float exponent) {
  operand(base, "power");
  operand(exponent, "power");
  if (base < 0.0f && exponent != std::trunc(exponent))
    fail("power", "negative number to a non-integral power", Reason::NegativeBase);
  // Zero to the power zero passes both checks and gives 1.
  if (base == 0.0f && exponent < 0.0f)
    fail("power", "zero to a negative power", Reason::ZeroToNegativePower);
  return result(std::pow(base, exponent), "power");
}

float ln(float x) {
  if (operand(x, "logarithm") <= 0.0f)
    fail("logarithm", "logarithm of a number not positive", Reason::LogOfNonPositive);
  return result(std::log(x), "logarithm");
}

int16_t nint(float x) {
  // Rounding comes before the range check: 32767.4 becomes 32767 and passes, 32767.5 becomes 32768
  // and is refused.
  const float whole = std::round(operand(x, "whole number"));
  if (!fitsWhole(whole)) fail("whole number", "out of range", Reason::WholeOutOfRange);
  return static_cast<int16_t>(whole);
}

float checkedResult(float x) { return result(x, "result"); }

void stop(Reason reason) {
  // The texts a recalculation log shows for each reason.
  switch (reason) {
    case Reason::UfExceedsClearance:
      throw CalculationFailure(reason,
                               "target cannot be reached: ultrafiltration exceeds clearance");
    case Reason::AdjustmentTurnsBack:
      throw CalculationFailure(reason, "target cannot be reached: adjustment turns back");
    case Reason::TargetOutOfRange:
      throw CalculationFailure(reason, "target cannot be reached within 0 to 300 mg/dl");
    case Reason::NoInterval:
      throw CalculationFailure(reason, "no interval between the average dialyses");
    case Reason::VolumeOrGeneration:
      throw CalculationFailure(reason, "volume or generation out of range");
    default: throw CalculationFailure(reason, "calculation stopped");
  }
}

float finite(float x, int place) {
  // Wider than inRange(): 2e38 passes here although it lies above 2^127, about 1.7e38.
  if (!std::isfinite(x)) failAt(kOverflow, place, Reason::BeyondSingleRange);
  return x;
}

float divisor(float y, int place) {
  if (y == 0.0f) failAt(kDivisionByZero, place, Reason::DivisionByZero);
  return y;
}

// The divisor is tested before dividing, so 0/0 ends as division by zero and not as an overflow
// from the NaN.
float quotient(float x, float y, int place) { return finite(x / divisor(y, place), place); }

float power(float base, float exponent, int place) {
  if (base < 0.0f && std::floor(exponent) != exponent)
    failAt(kIllegalCall, place, Reason::NegativeBase);
  if (base == 0.0f && exponent < 0.0f) failAt(kDivisionByZero, place, Reason::ZeroToNegativePower);
  return finite(std::pow(base, exponent), place);
}

float naturalLog(float x, int place) {
  // Written as a negation so that NaN, for which each comparison is false, is refused too.
  if (!(x > 0.0f)) failAt(kIllegalCall, place, Reason::LogOfNonPositive);
  return std::log(x);
}

int wholeInRange(double whole, int place) {
  if (!fitsWhole(whole)) failAt(kOverflow, place, Reason::WholeOutOfRange);
  return static_cast<int>(whole);
}

}  // namespace kv::checked
