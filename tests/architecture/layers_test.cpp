// The layers of the source tree: a file may include headers of its own layer
// and of the layers below it, never of one above. The order is the order of
// the kv_layer() lines of CMakeLists.txt, which also link each layer only to
// the one below it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Source folders (relative to src/) from the lowest layer up.
std::vector<std::string> layerFolders() {
  std::vector<std::string> out;
  const std::string cmake = readFile(fs::path(KV_SOURCE_DIR) / "CMakeLists.txt");
  const std::regex line(R"re(\nkv_layer\(\S+ \S+ ([^)]+)\))re");
  for (std::sregex_iterator it(cmake.begin(), cmake.end(), line), end; it != end; ++it)
    out.push_back((*it)[1]);
  // The terminal backend is a library of its own over the console.
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i] == "console") {
      out.insert(out.begin() + static_cast<long>(i) + 1, "curses_terminal");
      break;
    }
  return out;
}

// The layer of a path below src/, or -1: the longest folder that holds it.
int layerOf(const std::vector<std::string>& folders, const std::string& path) {
  int best = -1;
  size_t best_len = 0;
  for (size_t i = 0; i < folders.size(); ++i) {
    const std::string& f = folders[i];
    if (path.rfind(f + "/", 0) == 0 && path.find('/', f.size() + 1) == std::string::npos &&
        f.size() > best_len) {
      best = static_cast<int>(i);
      best_len = f.size();
    }
  }
  return best;
}

struct SourceFile {
  std::string path;  // below src/
  std::string text;
};

std::vector<SourceFile> sources() {
  std::vector<SourceFile> out;
  const fs::path src = fs::path(KV_SOURCE_DIR) / "src";
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    if (!e.is_regular_file()) continue;
    const auto ext = e.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    out.push_back({fs::relative(e.path(), src).generic_string(), readFile(e.path())});
  }
  return out;
}

TEST(Layers, TheBuildNamesTheLayersInOrder) {
  const auto folders = layerFolders();
  ASSERT_GE(folders.size(), 10u);
  EXPECT_EQ(folders.front(), "base");
  EXPECT_EQ(folders.back(), "runner");
}

TEST(Layers, EverySourceFileBelongsToALayer) {
  const auto folders = layerFolders();
  for (const auto& f : sources())
    EXPECT_GE(layerOf(folders, f.path), 0) << f.path << " lies in no layer of CMakeLists.txt";
}

TEST(Layers, NoFileIncludesAHigherLayer) {
  const auto folders = layerFolders();
  const std::regex include(R"re(#include\s+"([^"]+)")re");
  for (const auto& f : sources()) {
    const int own = layerOf(folders, f.path);
    for (std::sregex_iterator it(f.text.begin(), f.text.end(), include), end; it != end; ++it) {
      const std::string target = (*it)[1];
      const int theirs = layerOf(folders, target);
      EXPECT_GE(theirs, 0) << f.path << " includes " << target << ", which lies in no layer";
      EXPECT_LE(theirs, own) << f.path << " (layer " << folders[own] << ") includes " << target
                             << " (layer " << folders[theirs] << ")";
    }
  }
}

TEST(Layers, OnlyTheTerminalBackendSeesCurses) {
  const std::regex curses(R"(#include\s+<n?cursesw?[/.])");
  const std::regex backend(R"(#include\s+"curses_terminal/terminal_ncurses\.h")");
  for (const auto& f : sources()) {
    // The backend: the terminal and its key decoding.
    if (f.path.rfind("curses_terminal/terminal_ncurses.", 0) == 0 ||
        f.path.rfind("curses_terminal/terminal_type.", 0) == 0 ||
        f.path.rfind("curses_terminal/key_decode.", 0) == 0)
      continue;
    EXPECT_FALSE(std::regex_search(f.text, curses)) << f.path << " includes curses";
    if (f.path.rfind("runner/", 0) != 0) {
      EXPECT_FALSE(std::regex_search(f.text, backend)) << f.path << " uses the terminal backend";
    }
  }
}

}  // namespace
