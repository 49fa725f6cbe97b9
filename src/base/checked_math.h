#pragma once
// Checked single-precision arithmetic, the one place where a calculation is
// refused. Two families share the checks:
//
// The kinetic model's operations refuse what the model must never let
// through (division by zero, ln of a number that is not positive, a negative
// base to a non-integral power, zero to a negative power, a value beyond the
// range a patient record can hold, a whole number outside -32768..32767)
// with CalculationFailure. Sums and products are written plainly: a value out
// of range they produce is caught by the next checked operation or by
// checkedResult before it is stored.
//
// The operations that take a place end in Failure with the number the error
// handlers know (11 division by zero, 5 illegal call, 6 overflow) and that
// place: the utilities' calculators, PCR, the dialyzer clearance and the
// whole numbers read from text. Their range is what a single can hold.
#include <cmath>
#include <cstdint>

#include "base/failure.h"

namespace kv::checked {

// True for a finite value below 2^127 in magnitude (what a record can hold).
inline bool inRange(float x) { return std::fabs(x) < 0x1p127f; }  // false for NaN too
// True for a whole value within -32768..32767 (false for NaN).
inline bool fitsWhole(double whole) { return whole >= -32768.0 && whole <= 32767.0; }

float divide(float x, float y);
float power(float base, float exponent);
float ln(float x);
// Nearest whole number, exact halves away from zero.
int16_t nint(float x);
// A value about to be stored or used as a result.
float checkedResult(float x);
// Ends a calculation whose target or interval cannot be found (the reasons
// from UfExceedsClearance on).
[[noreturn]] void stop(Reason reason);

// x itself; Failure(kOverflow, place) when it is not finite.
float finite(float x, int place);
// y itself; Failure(kDivisionByZero, place) when it is 0.
float divisor(float y, int place);
float quotient(float x, float y, int place);         // 11 when y is 0, 6 on overflow
float power(float base, float exponent, int place);  // 5 for a negative base, 11 for 0^-x
float naturalLog(float x, int place);                // 5 when x is not positive
// A whole value itself; Failure(kOverflow, place) outside -32768..32767.
int wholeInRange(double whole, int place);
// Nearest whole number, exact halves away from zero, under the same rule.
inline int nearestWhole(double x, int place) { return wholeInRange(std::round(x), place); }

}  // namespace kv::checked
