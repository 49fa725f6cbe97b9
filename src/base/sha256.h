#pragma once
// SHA-256 (FIPS 180-4) of a byte string: what the journal keeps of a file
// that is deleted or replaced, so a copy can later be recognised.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

class Sha256 {
 public:
  Sha256();
  // Adds bytes; may be called any number of times before hex().
  void update(std::string_view bytes);
  // The digest of everything added, as 64 lower-case hex digits. Ends the
  // hash: nothing may be added afterwards.
  std::string hex();

 private:
  void block(const uint8_t* p);
  std::array<uint32_t, 8> h_;
  std::array<uint8_t, 64> buffer_{};
  size_t buffered_ = 0;
  uint64_t length_ = 0;  // bytes added
};

// The digest of `bytes` as 64 lower-case hex digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace kv
