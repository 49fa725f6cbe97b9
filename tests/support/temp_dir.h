#pragma once
// A temporary working directory for tests that need files but no screen.
#include <filesystem>
#include <fstream>
#include <string>

namespace kv::test {

// A fresh temporary working directory holding a copy of the installed files.
class TempDir {
 public:
  explicit TempDir(bool with_dist = true);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace kv::test
