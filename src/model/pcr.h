#pragma once
// Protein catabolic rate normalised to body weight.
#include <optional>

namespace kv {

// (G x 9.35 + V x 0.294 / 1000) / V x 580 in g/kg/day, G in mg/min, V in ml.
// No guard for a small V: V = 0 is Failure(kDivisionByZero), a result out of
// range Failure(kOverflow); callers that show 0 for a small V check first.
float normalisedPCR(float G, float V);

// The PCR where it has a value: none when V is 0 or the result out of range.
std::optional<float> optionalPCR(float G, float V);
// The same where a number must stand: 0 when the PCR has no value.
float pcrOrZero(float G, float V);

}  // namespace kv
