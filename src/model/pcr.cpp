/*
 * One formula that throws Failure is wrapped twice: the failure first becomes an empty optional,
 * then the empty optional becomes 0, so the arithmetic stands in one place.
 */
#include "model/pcr.h"

#include "base/checked_math.h"
#include "base/failure.h"

namespace kv {

float normalisedPCR(float G, float V) {
  const float per_volume = checked::quotient(G * 9.35f + V * 0.294f / 1000.0f, V, 0);
  return checked::finite(per_volume * 580.0f, 0);
}

std::optional<float> optionalPCR(float G, float V) {
  if (V == 0) return std::nullopt;
  try {
    return normalisedPCR(G, V);
  } catch (const Failure&) {
    return std::nullopt;
  }
}

float pcrOrZero(float G, float V) { return optionalPCR(G, V).value_or(0.0f); }

}  // namespace kv
