#pragma once
// Checked single-precision operations for the kinetic model. Each one refuses
// what the model must never let through (division by zero, ln of a number
// that is not positive, a negative base to a non-integral power, zero to a
// negative power, a value beyond the range a patient record can hold, a
// whole number outside -32768..32767) with CalculationFailure. Sums and
// products are written plainly: a value out of range they produce is caught
// by the next checked operation or by checkedResult before it is stored.
#include <cmath>
#include <cstdint>

namespace kv::checked {

// True for a finite value below 2^127 in magnitude (what a record can hold).
inline bool inRange(float x) { return std::fabs(x) < 0x1p127f; }  // false for NaN too

float divide(float x, float y);
float power(float base, float exponent);
float ln(float x);
// Nearest whole number, exact halves away from zero.
int16_t nint(float x);
// A value about to be stored or used as a result.
float checkedResult(float x);

}  // namespace kv::checked
