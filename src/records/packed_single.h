#pragma once
// The 4-byte number encoding of patient files: IEEE single with the exponent
// moved to the last byte (bias 128, 0 meaning zero) and the sign at bit 7 of
// byte 2.
#include <array>
#include <cstdint>

namespace kv {

using PackedSingle = std::array<uint8_t, 4>;

// 0 and every value below 2^-126 in magnitude give four zero bytes. A value
// the encoding cannot hold (IEEE exponent 254 or more: |x| >= 2^127,
// infinities, NaN) is refused with Failure(kOverflow).
PackedSingle packSingle(float x);

// Exponent byte 0 is 0 whatever the other bytes hold.
float unpackSingle(const uint8_t* bytes);
inline float unpackSingle(const PackedSingle& b) { return unpackSingle(b.data()); }

}  // namespace kv
