#pragma once
// Host files read and written directly, around the file system under test.
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include "platform/failure.h"

namespace kv::test {

// The number of the Failure that `f` throws, 0 when it throws none.
inline int failureOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Failure& e) {
    return e.number;
  }
  return 0;
}

inline void writeHost(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string readHost(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kv::test
