// A print job through a print command in a real terminal: what the command
// writes goes to its log, and the screen only says where the job went.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "smoke/tmux_run.h"

namespace kv {
namespace {

using test::TmuxRun;

TEST(TmuxSmoke, PrintCommandOutputGoesToItsLogNotTheScreen) {
  KV_NEED_TMUX();
  // cat writes the whole job to its standard output.
  TmuxRun run(KV_BINARY_DIR "/kv-tool", 80, 25, {"--printer-command", "cat", "--print-to", "raw"});
  ASSERT_TRUE(run.waitFor("SELECTION =")) << run.pane();
  run.keys("7 Enter");  // clearance instructions
  ASSERT_TRUE(run.waitFor("NUMBER OF COPIES")) << run.pane();
  run.keys("1 Enter");
  ASSERT_TRUE(run.waitFor("PREPARE PRINTER")) << run.pane();
  run.keys("Enter");
  ASSERT_TRUE(run.waitFor("PRINT JOB WENT TO COMMAND cat")) << run.pane();
  ASSERT_TRUE(run.waitFor("SELECTION =")) << run.pane();
  std::vector<std::string> rows = run.rows();
  ASSERT_GE(rows.size(), 25u) << run.pane();
  EXPECT_EQ(rows[24].rfind("PRINT JOB WENT TO COMMAND cat (LOG ", 0), 0u) << run.pane();
  EXPECT_EQ(run.pane().find("INSTRUCTIONS FOR NURSES"), std::string::npos) << run.pane();
  std::ifstream log(run.dir() / "spool" / "PRINTCMD.LOG", std::ios::binary);
  std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(logged.find("INSTRUCTIONS FOR NURSES AND TECHNICIANS"), std::string::npos);

  run.keys("q Enter");
  EXPECT_TRUE(run.shellWorks()) << run.pane();
}

}  // namespace
}  // namespace kv
