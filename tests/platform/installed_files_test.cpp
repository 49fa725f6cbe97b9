// Where a program finds the installed files from its own location.
#include "platform/installed_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kv::test {
namespace {

TEST(InstalledFiles, FoundBesideTheProgramInstalledTreeFirst) {
  struct {
    const char* what;
    std::vector<std::string> marker_files;  // KELVIDA.DTA placed at these paths
    std::string found;                      // expected folder, relative; "" none
  } cases[] = {
      {"installed prefix", {"share/kelvida/KELVIDA.DTA"}, "share/kelvida"},
      {"build tree", {"bin/dist/KELVIDA.DTA"}, "bin/dist"},
      {"both", {"share/kelvida/KELVIDA.DTA", "bin/dist/KELVIDA.DTA"}, "share/kelvida"},
      {"folder without the configuration", {"share/kelvida/KPRINT.DRV"}, ""},
      {"neither", {}, ""},
  };
  for (const auto& c : cases) {
    TempDir dir{false};
    std::filesystem::create_directories(dir / "bin");
    for (const std::string& f : c.marker_files) {
      std::filesystem::create_directories((dir / f).parent_path());
      dir.write(f, "x");
    }
    // The program file is not created; its path is enough for the search.
    const std::filesystem::path found = installedFilesFolder(dir / "bin/kelvida");
    // No folder found is an empty path, not a failure, so it is checked apart from the path
    // comparison.
    if (c.found.empty())
      EXPECT_TRUE(found.empty()) << c.what << ": " << found;
    else
      EXPECT_EQ(found, (dir.path() / c.found).lexically_normal()) << c.what;
  }
}

}  // namespace
}  // namespace kv::test
