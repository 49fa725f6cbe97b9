// The hand-over round trip with the real program in a real terminal:
// kelvida EXAMPLE -> 9 -> a new dialyzer in the utilities -> U -> kelvida.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "smoke/tmux_run.h"

namespace kv {
namespace {

using test::TmuxRun;

// Binary mode keeps the carriage returns, which the comparison of the configuration file further
// down depends on. A file that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(TmuxSmoke, RoundTripThroughTheUtilitiesReopensTheFile) {
  KV_NEED_TMUX();
  TmuxRun run(KV_BINARY_DIR "/kelvida", 80, 25, {"EXAMPLE"});
  // Read before any key is sent, so this is the text the later comparison starts from.
  const std::string dist_config = readFile(run.dir() / "KELVIDA.DTA");
  const size_t count = parseConfiguration(dist_config, 50, nullptr).dialyzers.size();
  // The menu offers the new entry one past the last dialyzer: with 12 in the file, 13 is both the
  // number waited for and the one typed.
  const std::string added = std::to_string(count + 1);

  ASSERT_TRUE(run.waitFor("press any key")) << run.pane();
  run.keys("Space");
  ASSERT_TRUE(run.waitFor("PATIENTS IN CURRENTLY OPEN FILE: EXAMPLE.BAB")) << run.pane();
  run.keys("Enter");
  ASSERT_TRUE(run.waitFor("SELECTION =")) << run.pane();
  run.keys("9");
  ASSERT_TRUE(run.waitFor("U)  GO TO KELVIDA PROGRAM")) << run.pane();
  EXPECT_TRUE(run.waitFor("SELECTION =")) << run.pane();

  run.keys("4 Enter");
  ASSERT_TRUE(run.waitFor("( " + added + " )        ADD NEW DIALYZER")) << run.pane();
  run.keys(added + " Enter");
  ASSERT_TRUE(run.waitFor("ENTER NAME OF DIALYZER")) << run.pane();
  run.keys("RT-7 Enter");
  ASSERT_TRUE(run.waitFor("ENTER MASS TRANSFER COEFFICIENT:")) << run.pane();
  run.keys("735 Enter");
  ASSERT_TRUE(run.waitFor("U)  GO TO KELVIDA PROGRAM")) << run.pane();
  // The menu is awaited first, so the dialyzer's dialogue is over when the file is read. The old
  // text must be unchanged byte for byte, with just one line added at its end.
  EXPECT_EQ(readFile(run.dir() / "KELVIDA.DTA"), dist_config + "\"RT-7\",735\r\n");

  run.keys("U Enter");
  ASSERT_TRUE(run.waitFor("press any key")) << run.pane();
  // Checked while the key prompt is still up, since the next key replaces this screen.
  EXPECT_EQ(run.pane().find("HEMODIALYSIS"), std::string::npos) << "banner on re-entry:\n"
                                                                << run.pane();
  run.keys("Space");
  ASSERT_TRUE(run.waitFor("PATIENTS IN CURRENTLY OPEN FILE: EXAMPLE.BAB")) << run.pane();
  run.keys("Enter");
  ASSERT_TRUE(run.waitFor("SELECTION =")) << run.pane();
  // The file box of the menu, on the row of entry 4.
  const std::vector<std::string> rows = run.rows();
  // Index 9 is the tenth row, so fewer rows would make the lookups below read past the end.
  ASSERT_GE(rows.size(), 10u) << run.pane();
  EXPECT_NE(rows[9].find("LIST AND SELECT PATIENTS"), std::string::npos) << run.pane();
  EXPECT_NE(rows[9].find(" EXAMPLE.BAB "), std::string::npos) << run.pane();

  run.keys("q");
  EXPECT_TRUE(run.waitFor("KELVIDA SESSION ENDED")) << run.pane();
  EXPECT_TRUE(run.shellWorks()) << run.pane();
}

}  // namespace
}  // namespace kv
