// The real programs in a real terminal: tmux plays the terminal, the tests
// type keys and read the pane.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "smoke/tmux_run.h"

namespace kv {
namespace {

using test::lower;
using test::TmuxRun;

// KV_BINARY_DIR has to be a string literal: the compiler joins it with the text beside it.
const std::string kKelvida = KV_BINARY_DIR "/kelvida";

TEST(TmuxSmoke, KelvidaStartsShowsTheMainMenuAndQuitsCleanly) {
  KV_NEED_TMUX();
  TmuxRun run(kKelvida, 80, 25);
  ASSERT_TRUE(run.waitFor("press any key")) << run.pane();
  std::vector<std::string> rows = run.rows();
  // ASSERT rather than EXPECT, since rows[24] is indexed next; counted from 0, it is the bottom
  // row of the 25.
  ASSERT_GE(rows.size(), 25u) << run.pane();
  EXPECT_NE(lower(rows[24]).find("press any key"), std::string::npos) << run.pane();

  run.keys("Space");
  ASSERT_TRUE(run.waitFor("MAIN MENU")) << run.pane();
  ASSERT_TRUE(run.waitFor("SELECTION =")) << run.pane();
  std::string menu = run.pane();
  // One of the three line characters is enough, so the menu may be framed in double or single
  // lines.
  bool frame = menu.find("\u2550") != std::string::npos ||
               menu.find("\u2551") != std::string::npos || menu.find("\u2500") != std::string::npos;
  EXPECT_TRUE(frame) << "no box-drawing characters:\n" << menu;

  run.keys("q");
  EXPECT_TRUE(run.waitFor("KELVIDA SESSION ENDED")) << run.pane();
  EXPECT_TRUE(run.shellWorks()) << run.pane();
}

TEST(TmuxSmoke, SmallTerminalAsksToBeEnlargedAndIgnoresKeysMeanwhile) {
  KV_NEED_TMUX();
  TmuxRun run(kKelvida, 70, 20);
  ASSERT_TRUE(run.waitFor("Please enlarge the terminal to 80x25")) << run.pane();
  EXPECT_TRUE(run.waitFor("Ctrl+C ends the program.")) << run.pane();
  run.keys("x");
  // The screen should not change, so there is no new text to wait for: the pause gives a wrongly
  // accepted key time to show its effect.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(run.waitFor("Please enlarge the terminal to 80x25", 100)) << run.pane();

  run.tmux("resize-window -t kv -x 80 -y 25");
  EXPECT_TRUE(run.waitFor("press any key")) << "the key typed meanwhile went through:\n"
                                            << run.pane();
  EXPECT_EQ(run.pane().find("MAIN MENU"), std::string::npos) << run.pane();
}

// NO_COLOR set and not empty, or --no-color: the program knows no colours
// (its start-up screen says MONO), in a terminal that has them.
TEST(TmuxSmoke, NoColorGivesAMonochromeScreen) {
  KV_NEED_TMUX();
  // The third start sets NO_COLOR to nothing, which counts as not set, so it is the one that
  // expects COLOR.
  for (const std::string& start : {std::string("NO_COLOR=1 exec ") + test::shellQuoted(kKelvida),
                                   "exec " + test::shellQuoted(kKelvida) + " --no-color",
                                   "NO_COLOR= exec " + test::shellQuoted(kKelvida)}) {
    SCOPED_TRACE(start);
    // TmuxRun quotes the binary and each argument, so an assignment before the program needs a
    // shell of its own to read it.
    TmuxRun run("/bin/sh", 80, 25, {"-c", start});
    ASSERT_TRUE(run.waitFor("press any key")) << run.pane();
    const bool mono = start.find("NO_COLOR=1") != std::string::npos ||
                      start.find("--no-color") != std::string::npos;
    EXPECT_TRUE(run.waitFor(mono ? "(Video = MONO)" : "(Video = COLOR)")) << run.pane();
    run.keys("Space");
    ASSERT_TRUE(run.waitFor("SELECTION =")) << run.pane();
    run.keys("q");
    EXPECT_TRUE(run.waitFor("KELVIDA SESSION ENDED")) << run.pane();
  }
}

// Started with its output into a file, or its input from one, neither
// program runs blind: one line on standard error, status 2.
TEST(TmuxSmoke, NotATerminalIsOneLineAndStatusTwo) {
  KV_NEED_TMUX();
  const std::string kvtool = KV_BINARY_DIR "/kv-tool";
  // One shell runs both commands, so their lines stand one below the other; the sleep then holds
  // the pane and keeps the next shell's prompt out of it.
  TmuxRun run(
      "/bin/sh", 80, 25,
      {"-c", test::shellQuoted(kKelvida) + " > screen.txt; echo \"rc=$?\"; " +
                 test::shellQuoted(kvtool) + " < /dev/null; echo \"rc=$?\"; exec sleep 60"});
  // The first rc=2 is kelvida's. The text runs across line breaks, so an extra line from kv-tool
  // would break the match, and once it shows all the output is there for the next check.
  ASSERT_TRUE(run.waitFor("rc=2\nkv-tool: standard input is not a terminal\nrc=2")) << run.pane();
  EXPECT_NE(run.pane().find("kelvida: standard output is not a terminal\nrc=2"), std::string::npos)
      << run.pane();
}

TEST(TmuxSmoke, SigtermRestoresTheTerminal) {
  KV_NEED_TMUX();
  TmuxRun run(kKelvida, 80, 25);
  ASSERT_TRUE(run.waitFor("press any key")) << run.pane();
  // run.sh writes its own process id and then execs the program, which keeps that id.
  pid_t pid = run.programPid();
  // A missing file reads as 0, and kill with 0 would signal the test's own process group.
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_TRUE(test::terminalRestored(run));
  EXPECT_TRUE(run.shellWorks()) << run.pane();
  // Signal 0 delivers nothing and only asks whether the process exists.
  EXPECT_NE(kill(pid, 0), 0) << "the program still runs";
}

TEST(TmuxSmoke, CtrlCRestoresTheTerminal) {
  KV_NEED_TMUX();
  TmuxRun run(kKelvida, 80, 25);
  ASSERT_TRUE(run.waitFor("press any key")) << run.pane();
  // C-c is tmux's name for the key; type() would send it as three characters.
  run.keys("C-c");
  EXPECT_TRUE(test::terminalRestored(run));
  EXPECT_TRUE(run.shellWorks()) << run.pane();
}

}  // namespace
}  // namespace kv
