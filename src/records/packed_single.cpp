#include "records/packed_single.h"

#include <bit>
#include <cmath>

#include "base/failure.h"

namespace kv {

PackedSingle packSingle(float x) {
  const uint32_t bits = std::bit_cast<uint32_t>(x);
  const uint32_t sign = bits >> 31;
  const uint32_t exponent = (bits >> 23) & 0xFFu;
  const uint32_t mantissa = bits & 0x7FFFFFu;
  if (exponent == 0) return {0, 0, 0, 0};  // zero and the values below 2^-126
  if (exponent >= 254) throw Failure(kOverflow, 0, "number too large for a patient record");
  return {static_cast<uint8_t>(mantissa & 0xFFu), static_cast<uint8_t>((mantissa >> 8) & 0xFFu),
          static_cast<uint8_t>(((mantissa >> 16) & 0x7Fu) | (sign << 7)),
          static_cast<uint8_t>(exponent + 2)};
}

float unpackSingle(const uint8_t* b) {
  if (b[3] == 0) return 0.0f;
  const uint32_t mantissa = (uint32_t{b[2]} & 0x7Fu) << 16 | uint32_t{b[1]} << 8 | b[0];
  // (1 + m / 2^23) x 2^(e - 129); exponent bytes 1 and 2 land below the
  // normal range of an IEEE single and are rounded there.
  const float magnitude =
      std::ldexp(static_cast<float>(mantissa | 0x800000u), int{b[3]} - 129 - 23);
  return (b[2] & 0x80u) ? -magnitude : magnitude;
}

}  // namespace kv
