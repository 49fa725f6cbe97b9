#pragma once
// Host files read and written directly, around the file system under test.
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/failure.h"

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

struct HostMode {
  mode_t mode = 0;  // permission bits
  gid_t group = 0;
};
inline HostMode hostMode(const std::filesystem::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return {};
  return {mode_t(st.st_mode & 07777), st.st_gid};
}

// A group other than the user's own that a file may be given: any for root,
// else one of the user's supplementary groups; none when there is none.
inline std::optional<gid_t> otherGroup() {
  if (::geteuid() == 0) return gid_t(4321);
  gid_t groups[64];
  const int n = ::getgroups(64, groups);
  for (int i = 0; i < n; ++i)
    if (groups[i] != ::getegid()) return groups[i];
  return std::nullopt;
}

// The umask for the length of a test.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t old_;
};

}  // namespace kv::test
