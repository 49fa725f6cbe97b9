// The layers of the source tree as a graph: each kv_layer() line of
// CMakeLists.txt names a library, the layers it uses directly (DEPS) and its
// folders (DIRS). A file may include headers of its own layer and of the
// layers its layer uses, directly or through theirs; never any other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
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

struct Layer {
  std::vector<std::string> deps;  // libraries used directly
  std::vector<std::string> dirs;  // folders below src/
};

struct Graph {
  std::map<std::string, Layer> layers;          // by library name
  std::map<std::string, std::string> layer_of;  // folder -> library
};

// The kv_layer(name DEPS a b ... DIRS folder ...) lines, in any layout.
Graph readGraph() {
  Graph g;
  const std::string cmake = readFile(fs::path(KV_SOURCE_DIR) / "CMakeLists.txt");
  const std::regex call(R"re(\nkv_layer\(([^)]*)\))re");
  for (std::sregex_iterator it(cmake.begin(), cmake.end(), call), end; it != end; ++it) {
    std::istringstream words((*it)[1].str());
    std::string name, word;
    words >> name;
    Layer layer;
    std::vector<std::string>* into = nullptr;
    while (words >> word) {
      if (word == "DEPS")
        into = &layer.deps;
      else if (word == "DIRS")
        into = &layer.dirs;
      else if (into)
        into->push_back(word);
      else
        ADD_FAILURE() << "kv_layer(" << name << " ...): " << word << " before DEPS or DIRS";
    }
    for (const std::string& d : layer.dirs) g.layer_of[d] = name;
    g.layers[name] = layer;
  }
  return g;
}

// Every layer that `name` uses, directly or through another.
std::set<std::string> closureOf(const Graph& g, const std::string& name) {
  std::set<std::string> seen;
  std::vector<std::string> todo{name};
  while (!todo.empty()) {
    const std::string at = todo.back();
    todo.pop_back();
    const auto layer = g.layers.find(at);
    if (layer == g.layers.end()) continue;
    for (const std::string& d : layer->second.deps)
      if (seen.insert(d).second) todo.push_back(d);
  }
  return seen;
}

// The layer of a path below src/ (the library that holds its folder), or "".
std::string layerOf(const Graph& g, const std::string& path) {
  const auto cut = path.rfind('/');
  const auto layer = g.layer_of.find(cut == std::string::npos ? "" : path.substr(0, cut));
  return layer == g.layer_of.end() ? "" : layer->second;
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

std::vector<std::string> quotedIncludes(const std::string& text) {
  static const std::regex include(R"re(#include\s+"([^"]+)")re");
  std::vector<std::string> out;
  for (std::sregex_iterator it(text.begin(), text.end(), include), end; it != end; ++it)
    out.push_back((*it)[1]);
  return out;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The folders of a layer all start with `prefix`.
bool holds(const Graph& g, const std::string& name, const std::string& prefix) {
  const auto& dirs = g.layers.at(name).dirs;
  if (dirs.empty()) return false;
  for (const std::string& d : dirs)
    if (!startsWith(d, prefix)) return false;
  return true;
}

TEST(Layers, TheBuildNamesAGraphWithoutCycles) {
  const Graph g = readGraph();
  for (const char* name :
       {"kv_base", "kv_text", "kv_platform", "kv_console", "kv_config", "kv_print", "kv_records",
        "kv_model", "kv_console_ncurses", "kv_state", "kv_reports", "kv_screens", "kv_shell",
        "kv_headless", "kv_kvtool", "kv_runner"})
    EXPECT_TRUE(g.layers.count(name)) << name << " is no kv_layer() of CMakeLists.txt";
  for (const auto& [name, layer] : g.layers) {
    EXPECT_FALSE(layer.dirs.empty()) << name << " names no folder";
    for (const std::string& d : layer.deps)
      EXPECT_TRUE(g.layers.count(d)) << name << " uses " << d << ", which is no layer";
    EXPECT_FALSE(closureOf(g, name).count(name)) << name << " uses itself through its DEPS";
  }
  std::map<std::string, int> folders;
  for (const auto& [name, layer] : g.layers)
    for (const std::string& d : layer.dirs) ++folders[d];
  for (const auto& [folder, count] : folders)
    EXPECT_EQ(count, 1) << "the folder " << folder << " is named by " << count << " layers";
}

// The two programs meet only in the runner: the shared layers use neither,
// KV-TOOL uses nothing of KELVIDA nor KELVIDA of it, and KELVIDA's reports
// stand beside its state.
TEST(Layers, TheShapeOfTheGraph) {
  const Graph g = readGraph();
  for (const auto& [name, layer] : g.layers) {
    const std::set<std::string> uses = closureOf(g, name);
    const bool kelvida = holds(g, name, "kelvida/");
    const bool shared = !kelvida && !holds(g, name, "kvtool") && name != "kv_runner";
    for (const std::string& u : uses) {
      EXPECT_NE(u, "kv_runner") << name << " uses the runner";
      if (shared) {
        EXPECT_TRUE(!holds(g, u, "kelvida/") && !holds(g, u, "kvtool"))
            << "the shared layer " << name << " uses " << u;
      }
      if (kelvida) {
        EXPECT_FALSE(holds(g, u, "kvtool")) << name << " uses KV-TOOL's " << u;
      }
      if (name == "kv_kvtool") {
        EXPECT_FALSE(holds(g, u, "kelvida/")) << "KV-TOOL uses " << u;
      }
    }
  }
  EXPECT_FALSE(closureOf(g, "kv_reports").count("kv_state")) << "the reports use the state";
  EXPECT_FALSE(closureOf(g, "kv_state").count("kv_reports")) << "the state uses the reports";
  const std::set<std::string> runner = closureOf(g, "kv_runner");
  for (const auto& [name, layer] : g.layers)
    if (name != "kv_runner") {
      EXPECT_TRUE(runner.count(name)) << "the runner never reaches " << name;
    }
}

TEST(Layers, EverySourceFileBelongsToALayer) {
  const Graph g = readGraph();
  for (const auto& f : sources())
    EXPECT_NE(layerOf(g, f.path), "") << f.path << " lies in no layer of CMakeLists.txt";
}

TEST(Layers, EachIncludeLiesInALayerItsLayerUses) {
  const Graph g = readGraph();
  for (const auto& f : sources()) {
    const std::string own = layerOf(g, f.path);
    if (own.empty()) continue;  // named by EverySourceFileBelongsToALayer
    const std::set<std::string> uses = closureOf(g, own);
    for (const std::string& target : quotedIncludes(f.text)) {
      const std::string theirs = layerOf(g, target);
      if (theirs.empty()) {
        ADD_FAILURE() << f.path << " includes " << target << ", which lies in no layer";
        continue;
      }
      EXPECT_TRUE(theirs == own || uses.count(theirs))
          << f.path << " (layer " << own << ") includes " << target << " (layer " << theirs
          << "), a layer " << own << " does not use";
    }
  }
}

// DEPS says what a layer really uses: a layer named there is one it includes.
TEST(Layers, EachDependencyIsUsed) {
  const Graph g = readGraph();
  std::map<std::string, std::set<std::string>> included;  // layer -> layers its files include
  for (const auto& f : sources()) {
    const std::string own = layerOf(g, f.path);
    for (const std::string& target : quotedIncludes(f.text))
      included[own].insert(layerOf(g, target));
  }
  for (const auto& [name, layer] : g.layers)
    for (const std::string& d : layer.deps)
      EXPECT_TRUE(included[name].count(d))
          << name << " names " << d << " in DEPS, but no file of it includes one of " << d;
}

TEST(Layers, OnlyTheTerminalBackendSeesCurses) {
  const Graph g = readGraph();
  ASSERT_EQ(g.layer_of.count("curses_terminal"), 1u) << "the backend folder is no layer";
  const std::regex curses(R"(#include\s+<n?cursesw?[/.])");
  for (const auto& f : sources()) {
    if (startsWith(f.path, "curses_terminal/")) continue;
    EXPECT_FALSE(std::regex_search(f.text, curses)) << f.path << " includes curses";
    // The runner alone starts the programs on the real terminal.
    if (startsWith(f.path, "runner/")) continue;
    for (const std::string& target : quotedIncludes(f.text))
      EXPECT_FALSE(startsWith(target, "curses_terminal/"))
          << f.path << " uses the terminal backend (" << target << ")";
  }
}

}  // namespace
