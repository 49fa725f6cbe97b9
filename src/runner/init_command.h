#pragma once
// kelvida --init DIR [--example]: sets up a working directory from the
// installed files, without a terminal.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace kv {

inline constexpr const char* kInitUsage = "       kelvida --init DIR [--example]\n";

// `words` are the command-line words left after the platform options.
// Creates DIR when missing and copies each working-directory file from
// `installed` into it, EXAMPLE.BAB only with --example. A file already in
// DIR is kept as it is, never overwritten. Prints one line per file, created
// or kept. Returns 0 when every file is there, 2 when DIR cannot be made, a
// file cannot be copied, the installed files are missing or the words are
// wrong.
int runInitCommand(const std::vector<std::string>& words, const std::filesystem::path& installed,
                   std::ostream& out, std::ostream& err);

}  // namespace kv
