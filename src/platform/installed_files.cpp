/*
 * Finds the folder of installed files from the executable's location by probing two candidate
 * folders for the marker file.
 */
#include "platform/installed_files.h"

#include <system_error>

namespace kv {

std::filesystem::path installedFilesFolder(const std::filesystem::path& executable) {
  const std::filesystem::path dir = executable.parent_path();
  // The installed layout first: a build tree never holds share/kelvida.
  for (const std::filesystem::path& candidate : {dir / ".." / "share" / "kelvida", dir / "dist"}) {
    // With an error_code, a candidate that is missing or cannot be examined counts as no match
    // instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate / kInstalledMarker, ec))
      return candidate.lexically_normal();
  }
  return {};
}

std::filesystem::path runningExecutable() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self;
}

}  // namespace kv
