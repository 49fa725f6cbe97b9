/*
 * Checks how outside programs are started and how command lines are taken apart. The process tests
 * run small system programs and look at the returned status and at this process's signal handling.
 * The option tests pass a word list through parsePlatformOptions, which removes the words it
 * understands from the caller's list; commandRequest is tested on word lists of its own and
 * decides between running, help, version and a usage error.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "platform/options.h"
#include "platform/process.h"

namespace kv {
namespace {

using V = std::vector<std::string>;

TEST(RunProgram, ExitStatusWithoutAShell) {
  EXPECT_EQ(runProgram({"true"}), 0);
  EXPECT_EQ(runProgram({"false"}), 1);
  // Arguments pass as they are: a shell would split "a b".
  EXPECT_EQ(runProgram({"test", "a b", "=", "a b"}), 0);
  EXPECT_EQ(runProgram({"test", "$HOME", "=", "$HOME"}), 0);
  // A program that cannot be started gives -1, as does an empty command, which keeps it apart from
  // a program that ran and returned 1.
  EXPECT_EQ(runProgram({"/nonexistent/kv-viewer", "HANDBOOK.TXT"}), -1);
  EXPECT_EQ(runProgram({"kv-no-such-program"}), -1);
  EXPECT_EQ(runProgram({}), -1);
}

// While the outside program runs, Ctrl+C (SIGINT to the whole group) is
// the program's: this process ignores it and the program dies of it.
// Afterwards this process's own handling is back.
TEST(RunProgram, TheProgramGetsCtrlCAndThisProcessIgnoresIt) {
  struct sigaction counting {}, before {};
  // Static, because a lambda used as a signal handler cannot capture; volatile sig_atomic_t is the
  // type a handler may change.
  static volatile sig_atomic_t caught = 0;
  counting.sa_handler = [](int) { caught = caught + 1; };
  sigemptyset(&counting.sa_mask);
  ASSERT_EQ(sigaction(SIGINT, &counting, &before), 0);
  // SIGINT to this process, then to the shell itself.
  EXPECT_EQ(runProgram({"sh", "-c", "kill -INT $PPID; kill -INT $$; exit 3"}), 128 + SIGINT);
  // The shell's first signal went to this process and was ignored, not held back for the handler.
  // The shell then died of its own signal before reaching exit 3, so the status is 128 plus the
  // signal number.
  EXPECT_EQ(caught, 0);
  raise(SIGINT);
  EXPECT_EQ(caught, 1) << "this process's handler is back";
  // The earlier handling is put back so that later tests in this process do not meet the counter.
  sigaction(SIGINT, &before, nullptr);
}

TEST(RunProgram, ProgramAvailableSearchesThePath) {
  EXPECT_TRUE(programAvailable("true"));
  EXPECT_TRUE(programAvailable("/bin/sh"));
  EXPECT_FALSE(programAvailable("kv-no-such-program"));
  EXPECT_FALSE(programAvailable("/etc/passwd"));  // not executable
  EXPECT_FALSE(programAvailable(""));
}

TEST(RunProgram, SplitCommandOnBlanks) {
  EXPECT_EQ(splitCommand("  lp -o  raw "), (V{"lp", "-o", "raw"}));
  EXPECT_EQ(splitCommand("lpr"), V{"lpr"});
  EXPECT_EQ(splitCommand("   "), V{});
}

TEST(PlatformOptions, TakesItsOwnOptionsAndLeavesTheRest) {
  V args{"--drive", "C=/srv/kv", "PAT.BAB", "--printer-command", "lp -o raw",
         "--spool=/tmp/kvspool", "--drive=b=rel", "--other"};
  // The list is changed in place: both forms, "--spool=x" and "--drive x", leave it together with
  // their values, while names and unknown options stay in order.
  PlatformOptions o = parsePlatformOptions(args, "/work/dir");
  EXPECT_EQ(args, (V{"PAT.BAB", "--other"}));
  EXPECT_EQ(o.drives.root('C'), "/srv/kv");
  // The letter's case does not matter, and a relative folder is joined to the working directory. A
  // drive that was not set, or 0 for no drive, falls back to that directory.
  EXPECT_EQ(o.drives.root('b'), "/work/dir/rel");
  EXPECT_EQ(o.drives.root('A'), "/work/dir");
  EXPECT_EQ(o.drives.root(0), "/work/dir");
  EXPECT_EQ(o.printer_command, (V{"lp", "-o", "raw"}));
  EXPECT_EQ(spoolFolder(o), "/tmp/kvspool");
  EXPECT_EQ(o.all_args, (V{"--drive", "C=/srv/kv", "--printer-command", "lp -o raw",
                           "--spool=/tmp/kvspool", "--drive=b=rel"}));

  // Forwarded options parse to the same result.
  V again = o.all_args;
  // all_args keeps the options as they were given, so a program started with them and the same
  // working directory gets the same drives.
  PlatformOptions o2 = parsePlatformOptions(again, "/work/dir");
  EXPECT_TRUE(again.empty());
  EXPECT_EQ(o2.drives.drives, o.drives.drives);
}

TEST(PlatformOptions, DefaultsAndBadValues) {
  V none{"X"};
  PlatformOptions o = parsePlatformOptions(none, "/w");
  EXPECT_EQ(spoolFolder(o), "/w/spool");
  EXPECT_TRUE(o.printer_command.empty());
  EXPECT_TRUE(o.drives.drives.empty());

  // In turn: no value at all, no folder after the letters, a digit as the drive, and again no
  // value.
  for (V bad : {V{"--drive"}, V{"--drive", "CC"}, V{"--drive", "1=/x"}, V{"--spool"}}) {
    try {
      parsePlatformOptions(bad, "/w");
      ADD_FAILURE() << bad[0];
    } catch (const Failure& f) {
      EXPECT_EQ(f.number, kIllegalCall);
    }
  }
}

TEST(CommandRequest, HelpVersionAndUsageErrors) {
  // max_names is how many file names the program takes, and unexpected is the first word that does
  // not fit; it stays empty unless the result is Usage.
  struct {
    V words;
    size_t max_names;
    CommandRequest want;
    std::string unexpected;
  } cases[] = {
      {{"-h"}, 1, CommandRequest::Help, ""},
      {{"--help"}, 0, CommandRequest::Help, ""},
      {{"PAT.BAB", "--version"}, 1, CommandRequest::Version, ""},
      {{"-x", "--help"}, 1, CommandRequest::Help, ""},  // help wins wherever it stands
      {{"-x"}, 1, CommandRequest::Usage, "-x"},
      {{"-H"}, 1, CommandRequest::Usage, "-H"},  // never the patient file -H.BAB
      {{"--foo"}, 1, CommandRequest::Usage, "--foo"},
      {{"-"}, 1, CommandRequest::Usage, "-"},
      {{"PAT.BAB"}, 1, CommandRequest::Run, ""},
      {{}, 0, CommandRequest::Run, ""},
      {{"PAT.BAB"}, 0, CommandRequest::Usage, "PAT.BAB"},  // the utilities take no name
      {{"A.BAB", "B.BAB"}, 1, CommandRequest::Usage, "B.BAB"},
  };
  for (const auto& c : cases) {
    std::string unexpected;
    EXPECT_EQ(commandRequest(c.words, c.max_names, &unexpected), c.want) << testing::PrintToString(c.words);
    EXPECT_EQ(unexpected, c.unexpected) << testing::PrintToString(c.words);
  }
}

}  // namespace
}  // namespace kv
