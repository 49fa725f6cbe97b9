// The view/change screen of the real program in tmux: F10 in the middle of
// an edit recalculates, the edit goes on where it was, and leaving the
// patient writes it back.
#include <gtest/gtest.h>

#include <string>

#include "records/patient_record.h"
#include "smoke/tmux_run.h"

namespace kv {
namespace {

using test::TmuxRun;

TEST(TmuxSmoke, F10MidEditRecalculatesAndTheEditGoesOn) {
  KV_NEED_TMUX();
  TmuxRun run(KV_BINARY_DIR "/kelvida", 80, 25, {"EXAMPLE"});
  const std::string original = test::fileText(run.dir() / "EXAMPLE.BAB");
  ASSERT_TRUE(run.waitFor("press any key")) << run.pane();
  run.keys("Space");
  ASSERT_TRUE(run.waitFor("SELECT PATIENT NUMBERS")) << run.pane();
  run.keys("Enter");
  ASSERT_TRUE(run.waitFor("SELECTION =")) << run.pane();
  run.keys("5");
  ASSERT_TRUE(run.waitFor("VIEW/CHANGE DATA FOR PT #  1")) << run.pane();
  const std::string before = run.rows().at(5);  // VD on row 6
  // Weight before the 1st dialysis 71.2: cursor behind 71., insert a 5.
  for (int i = 0; i < 12; ++i) run.keys("Down");
  run.keys("Right Right Right Insert 5");
  ASSERT_TRUE(run.waitFor("71.52")) << run.pane();
  run.keys("F10");
  ASSERT_TRUE(run.waitFor("F-10 = Recalculate")) << run.pane();
  EXPECT_TRUE(run.waitFor("INSERT")) << run.pane();
  run.keys("9");
  ASSERT_TRUE(run.waitFor("71.592")) << run.pane();
  EXPECT_NE(run.rows().at(5), before) << "the volume was recalculated\n" << run.pane();
  run.keys("Escape");
  ASSERT_TRUE(run.waitFor("SELECTION =")) << run.pane();
  // Leaving the patient wrote it, recalculated with the edited weight.
  const std::string now = test::fileText(run.dir() / "EXAMPLE.BAB");
  ASSERT_EQ(now.size(), original.size());
  const auto recordOne = [](const std::string& file) {
    return unpackRecord(reinterpret_cast<const uint8_t*>(file.data()));
  };
  EXPECT_EQ(recordOne(now).wt1, 71.592f);
  EXPECT_NE(recordOne(now).vd, recordOne(original).vd);
  EXPECT_EQ(now.substr(128), original.substr(128)) << "the other patients are as they were";
  run.keys("q");
  EXPECT_TRUE(run.waitFor("KELVIDA SESSION ENDED")) << run.pane();
}

}  // namespace
}  // namespace kv
