/*
 * Creates a directory per object, named by process id and a counter so that parallel test
 * processes and several objects in one process stay apart, and removes it on destruction.
 */
#include "support/temp_dir.h"

#include <unistd.h>
#include <atomic>

namespace kv::test {

TempDir::TempDir(bool with_dist) {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("kv-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // A leftover directory of an earlier process with the same id would otherwise leak its files
  // into this test.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
  if (with_dist) {
    for (const auto& e : std::filesystem::directory_iterator(KV_SOURCE_DIR "/dist"))
      if (e.is_regular_file()) std::filesystem::copy_file(e.path(), path_ / e.path().filename());
  }
}

TempDir::~TempDir() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kv::test
