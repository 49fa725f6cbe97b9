/*
 * Derives the PCR from G and V, refusing a zero V and a result that is not finite.
 */
#include "kelvida/model/pcr.h"

#include <cmath>

#include "base/failure.h"

namespace kv {

float normalisedPCR(float G, float V) {
  if (V == 0.0f) throw Failure(kDivisionByZero);
  const float pcr = (G * 9.35f + V * 0.294f / 1000.0f) / V * 580.0f;
  if (!std::isfinite(pcr)) throw Failure(kOverflow);
  return pcr;
}

}  // namespace kv
