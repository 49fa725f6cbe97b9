#pragma once
// KV-TOOL run in-process on the scripted console, in a temporary directory
// holding a copy of the installed files.
#include <gtest/gtest.h>

#include <string>

#include "console/scripted_terminal.h"
#include "kvtool/kvtool.h"
#include "support/test_env.h"

namespace kv::test {

struct ToolEnv : TestEnv {
  ToolEnv() { options.pagers.clear(); }  // the console pager unless a test names one

  // Runs the program until it ends (or the script runs out: `ran_out`).
  NextProgram run(HandOverBlock block = {}) {
    try {
      return runKvTool(con, fs, block, options);
    } catch (const ScriptEnded&) {
      ran_out = true;
      return std::nullopt;
    }
  }
  bool shows(int r, const std::string& text) const {
    return row(r).find(text) != std::string::npos;
  }
  // The text at row r from column col.
  std::string at(int r, int col, size_t n) const { return row(r).substr(col - 1, n); }
  std::string config() const { return dir.read("KELVIDA.DTA"); }
  int bells() const { return beeps(800); }

  KvToolOptions options;
  bool ran_out = false;
};

// The installed KELVIDA.DTA and its first line.
inline const std::string kDistHeadLine2 = "\"\",\"0.40\",\"0.10\"\r\n";

}  // namespace kv::test
