// KV-TOOL started where there is no KELVIDA.DTA: its report, and after Q the
// shell is told how to set up a working directory.
#include <gtest/gtest.h>

#include <string>

#include "smoke/tmux_run.h"

namespace kv {
namespace {

using test::TmuxRun;

TEST(TmuxSmoke, KvToolWithoutKelvidaDtaEndsWithTheInitHint) {
  KV_NEED_TMUX();
  const std::string tool = KV_BINARY_DIR "/kv-tool";
  TmuxRun run("/bin/sh", 80, 25, {"-c", "rm KELVIDA.DTA && exec " + test::shellQuoted(tool)});
  ASSERT_TRUE(run.waitFor("FILE 'KELVIDA.DTA' NOT FOUND")) << run.pane();
  ASSERT_TRUE(run.waitFor("ESC OR Q ENDS KV-TOOL")) << run.pane();
  run.keys("q");
  ASSERT_TRUE(run.waitFor("kv-tool: KELVIDA.DTA not found in the working directory")) << run.pane();
  EXPECT_TRUE(run.waitFor("init DIR")) << run.pane();
  EXPECT_EQ(run.pane().find("PRESS 'RETURN'"), std::string::npos) << run.pane();
  EXPECT_TRUE(run.shellWorks()) << run.pane();
}

}  // namespace
}  // namespace kv
