#pragma once
// Where the installed copies of the working-directory files lie: found from
// the program's own location, so an installed tree can be moved as a whole.
#include <filesystem>

namespace kv {

// The file every installed-files folder holds; a folder without it is not one.
inline constexpr const char* kInstalledMarker = "KELVIDA.DTA";

// For a program at `executable`: <dir>/../share/kelvida when it holds the
// files (an installed prefix), else <dir>/dist (the build tree). Empty when
// neither does.
std::filesystem::path installedFilesFolder(const std::filesystem::path& executable);

// The running program's own file, through /proc/self/exe; empty when the
// system does not tell.
std::filesystem::path runningExecutable();

}  // namespace kv
