#pragma once
// KV-TOOL, the utilities program: configuration, dialyzer table, printer
// codes, calculators and instruction sheets.
#include <string>
#include <vector>

#include "config/config.h"
#include "config/launch.h"
#include "console/console.h"
#include "platform/dosfs.h"

namespace kv {

struct KvToolOptions {
  // Outside pagers for the handbook, tried in order (run without a shell);
  // when none is available the handbook is paged on the console.
  std::vector<std::string> pagers = {"less", "more"};
};

// Runs the menu cycle until Q (nothing to start next) or U (KELVIDA with
// the command line "EXAMPLE" and the block, its data directory the one
// handed over or chosen here). KELVIDA.DTA, KPRINT.DRV and the sheet texts
// are read from the current directory of `fs`.
NextProgram runKvTool(Console& console, FileSystem& fs, HandOverBlock block,
                      const KvToolOptions& options = {});

}  // namespace kv
