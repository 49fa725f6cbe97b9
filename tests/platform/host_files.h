#pragma once
// Host files read and written directly, around the file system under test.
#include <filesystem>
#include <fstream>
#include <string>

namespace kv::test {

inline void writeHost(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string readHost(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kv::test
