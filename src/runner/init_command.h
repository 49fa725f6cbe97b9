#pragma once
// kelvida --init DIR [--example]: sets up a working directory from the
// installed files, without a terminal.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace kv {

struct CommandLine;

inline constexpr const char* kInitUsage = "       kelvida --init DIR [--example]\n";

// `line` is the command line, read and found right by parseCommandLine.
// Creates DIR when missing and copies each working-directory file from
// `installed` into it, EXAMPLE.BAB only with --example. A file already in
// DIR is kept as it is, never overwritten. Prints one line per file, created
// or kept. Returns 0 when every file is there, 2 when DIR cannot be made, a
// file cannot be copied, the installed files are missing or DIR is empty.
int runInitCommand(const CommandLine& line, const std::filesystem::path& installed,
                   std::ostream& out, std::ostream& err);

}  // namespace kv
