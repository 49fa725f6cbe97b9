/*
 * Runs small system programs through the process helpers, and feeds word lists through the command
 * line parser into the platform options. parseCommandLine turns words into a CommandLine holding
 * names, options, at most one command and a fault text. platformOptions then turns that into drive
 * roots, printer command and spool folder, taking relative paths from the working directory it is
 * given. The options also come out as a word list that must parse again to the same settings. The
 * last two tests walk the option table itself, so a row added there is checked against both parser
 * and help text.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "platform/options.h"
#include "platform/process.h"

namespace kv {
namespace {

using V = std::vector<std::string>;

// The result is the program's own exit status, 0 to 255, so -1 is free to mean that nothing could
// be started.
TEST(RunProgram, ExitStatusWithoutAShell) {
  EXPECT_EQ(runProgram({"true"}), 0);
  EXPECT_EQ(runProgram({"false"}), 1);
  // Arguments pass as they are: a shell would split "a b".
  EXPECT_EQ(runProgram({"test", "a b", "=", "a b"}), 0);
  EXPECT_EQ(runProgram({"test", "$HOME", "=", "$HOME"}), 0);
  // A path and a bare name looked up on PATH fail alike when there is no such program.
  EXPECT_EQ(runProgram({"/nonexistent/kv-viewer", "HANDBOOK.TXT"}), -1);
  EXPECT_EQ(runProgram({"kv-no-such-program"}), -1);
  // An empty list names no program and gives the same -1.
  EXPECT_EQ(runProgram({}), -1);
}

// While the outside program runs, Ctrl+C (SIGINT to the whole group) is
// the program's: this process ignores it and the program dies of it.
// Afterwards this process's own handling is back.
TEST(RunProgram, TheProgramGetsCtrlCAndThisProcessIgnoresIt) {
  struct sigaction counting {
  }, before{};
  // The handler is a lambda without captures, as sa_handler takes a plain function pointer, so the
  // counter has to be static. volatile sig_atomic_t is the type a handler may write to.
  static volatile sig_atomic_t caught = 0;
  counting.sa_handler = [](int) { caught = caught + 1; };
  sigemptyset(&counting.sa_mask);
  // The earlier action is kept in `before` and put back at the end, so later tests in this binary
  // see SIGINT as it was.
  ASSERT_EQ(sigaction(SIGINT, &counting, &before), 0);
  // SIGINT to this process, then to the shell itself.
  EXPECT_EQ(runProgram({"sh", "-c", "kill -INT $PPID; kill -INT $$; exit 3"}), 128 + SIGINT);
  // $PPID is this process. Zero shows that its signal was discarded while the program ran and not
  // merely held back, since a pending one would reach the handler once it was restored.
  EXPECT_EQ(caught, 0);
  // raise returns only after the handler has run, so the count can be checked at once.
  raise(SIGINT);
  EXPECT_EQ(caught, 1) << "this process's handler is back";
  sigaction(SIGINT, &before, nullptr);
}

// A bare name is searched for on PATH and a name with a slash is tested as it stands. Existing is
// not enough: the file must be executable.
TEST(RunProgram, ProgramAvailableSearchesThePath) {
  EXPECT_TRUE(programAvailable("true"));
  EXPECT_TRUE(programAvailable("/bin/sh"));
  EXPECT_FALSE(programAvailable("kv-no-such-program"));
  EXPECT_FALSE(programAvailable("/etc/passwd"));  // not executable
  EXPECT_FALSE(programAvailable(""));
}

// A run of blanks counts as one separator, and blanks at either end add no empty words. Blanks
// alone give an empty list, for which runProgram returns -1.
TEST(RunProgram, SplitCommandOnBlanks) {
  EXPECT_EQ(splitCommand("  lp -o  raw "), (V{"lp", "-o", "raw"}));
  EXPECT_EQ(splitCommand("lpr"), V{"lpr"});
  EXPECT_EQ(splitCommand("   "), V{});
}

TEST(PlatformOptions, TakesItsOwnOptionsAndLeavesTheRest) {
  // The second argument says whether the words are for the program that takes a file name. With
  // true, PAT.BAB lands in `names` though it stands between options.
  const CommandLine line = parseCommandLine({"--drive", "C=/srv/kv", "PAT.BAB", "--printer-command",
                                             "lp -o raw", "--spool=/tmp/kvspool", "--drive=b=rel"},
                                            true);
  ASSERT_EQ(line.fault, "");
  PlatformOptions o = platformOptions(line, "/work/dir");
  EXPECT_EQ(line.names, V{"PAT.BAB"});
  EXPECT_EQ(o.drives.root('C'), "/srv/kv");
  // The drive letter was given in lower case and its folder as relative: "b=rel" becomes
  // /work/dir/rel.
  EXPECT_EQ(o.drives.root('b'), "/work/dir/rel");
  // A drive without an option of its own, and drive 0, fall back to the working directory.
  EXPECT_EQ(o.drives.root('A'), "/work/dir");
  EXPECT_EQ(o.drives.root(0), "/work/dir");
  EXPECT_EQ(o.printer_command, "lp -o raw");
  EXPECT_EQ(spoolFolder(o), "/tmp/kvspool");
  // Both ways of giving a value are brought to the joined form, in the order given and without the
  // name PAT.BAB.
  EXPECT_EQ(o.all_args, (V{"--drive=C=/srv/kv", "--printer-command=lp -o raw",
                           "--spool=/tmp/kvspool", "--drive=b=rel"}));

  // Forwarded options parse to the same result.
  const CommandLine again = parseCommandLine(o.all_args, false);
  // Parsed with false, a file name among the words would be a fault, so this also shows that none
  // was forwarded.
  EXPECT_EQ(again.fault, "");
  EXPECT_TRUE(again.names.empty());
  PlatformOptions o2 = platformOptions(again, "/work/dir");
  EXPECT_EQ(o2.drives.drives, o.drives.drives);
  EXPECT_EQ(o2.printer_command, o.printer_command);
}

TEST(PlatformOptions, DefaultsAndBadValues) {
  PlatformOptions o = platformOptions(parseCommandLine({"X"}, true), "/w");
  EXPECT_EQ(spoolFolder(o), "/w/spool");
  EXPECT_TRUE(o.printer_command.empty());
  EXPECT_TRUE(o.drives.drives.empty());

  // Two letters, a digit in place of a letter, and an empty value are each refused as a drive.
  for (V bad : {V{"--drive", "CC"}, V{"--drive", "1=/x"}, V{"--drive="}}) {
    try {
      platformOptions(parseCommandLine(bad, false), "/w");
      // Without this line a bad value that was accepted would pass unnoticed, as the only other
      // check is in the catch block.
      ADD_FAILURE() << bad[0];
    } catch (const Failure& f) {
      EXPECT_EQ(f.number, kIllegalCall);
    }
  }
}

// Each word read through the option table: what it asks for and the one
// fault a wrong line is told by.
TEST(CommandLine, HelpVersionAndUsageErrors) {
  struct {
    V words;
    bool kelvida;
    bool help, version;
    // Empty for an accepted line. It does not depend on the flags: "--spool --help" sets help and
    // still reports the missing value.
    std::string fault;
  } cases[] = {
      {{"-h"}, true, true, false, ""},
      {{"--help"}, false, true, false, ""},
      {{"PAT.BAB", "--version"}, true, false, true, ""},
      {{"-x", "--help"},
       true,
       true,
       false,
       "unexpected argument '-x'"},  // help wins wherever it stands
      {{"-x"}, true, false, false, "unexpected argument '-x'"},
      {{"-H"}, true, false, false, "unexpected argument '-H'"},  // never the patient file -H.BAB
      {{"--foo"}, true, false, false, "unexpected argument '--foo'"},
      {{"--foo=1"}, true, false, false, "unexpected argument '--foo=1'"},
      {{"-"}, true, false, false, "unexpected argument '-'"},
      {{"PAT.BAB"}, true, false, false, ""},
      {{}, false, false, false, ""},
      {{"PAT.BAB"},
       false,
       false,
       false,
       "unexpected argument 'PAT.BAB'"},  // the utilities take no name
      {{"A.BAB", "B.BAB"}, true, false, false, "unexpected argument 'B.BAB'"},
      {{"--recalculate", "X"}, false, false, false, "unexpected argument '--recalculate'"},
      {{"--drive"}, true, false, false, "option --drive needs a value"},
      {{"--spool", "--help"},
       true,
       true,
       false,
       "option --spool needs a value"},  // an option is no value
      {{"--init", "--example"}, true, false, false, "option --init needs a value"},
      {{"--dry-run=yes", "--recalculate", "X"}, true, false, false, "--dry-run takes no value"},
      {{"--version=2"}, true, false, true, "--version takes no value"},
      {{"--dry-run"}, true, false, false, "--dry-run goes only with --recalculate or --import-csv"},
      {{"--into", "W"}, true, false, false, "--into goes only with --import-csv"},
      {{"--init", "W", "--output", "O"},
       true,
       false,
       false,
       "--output goes only with --export-csv or --history"},
      {{"--init", "W", "--recalculate", "X"},
       true,
       false,
       false,
       "--init and --recalculate do not go together"},
      {{"--init", "W", "--init=V"}, true, false, false, "--init given twice"},
      {{"--init", "W", "EXTRA"}, true, false, false, "unexpected argument 'EXTRA'"},
      {{"--paper", "a4", "--paper=letter"}, true, false, false, "--paper given twice"},
      {{"--drive", "C=/a", "--drive=D=/b"}, false, false, false, ""},
  };
  for (const auto& c : cases) {
    const CommandLine line = parseCommandLine(c.words, c.kelvida);
    // The printed words are the only thing in a failure message that tells which row it came from.
    const std::string what = testing::PrintToString(c.words);
    EXPECT_EQ(line.help, c.help) << what;
    EXPECT_EQ(line.version, c.version) << what;
    EXPECT_EQ(line.fault, c.fault) << what;
  }
}

// Every option takes its value joined by '=' or as the next word alike.
TEST(CommandLine, BothFormsOfAValueReadTheSame) {
  for (const OptionRow& row : optionTable()) {
    // A row without a value word, such as --dry-run, has just one form.
    if (!row.value) continue;
    // The values hold '=' themselves, so the joined form must be split at the first one only:
    // "--drive=C=/srv/a=b" has the value "C=/srv/a=b". A drive also needs its letter in front.
    const std::string value = std::string(row.name) == "--drive" ? "C=/srv/a=b" : "x=y";
    // A modifier stands beside the first command it goes with.
    V apart_words, joined_words;
    // A modifier alone would be a fault. `with` lists its commands separated by blanks; if there
    // is only one, find gives npos and substr takes the whole string.
    if (row.kind == OptionKind::Modifier) {
      const std::string with = row.with;
      apart_words = joined_words = V{with.substr(0, with.find(' ')), "F"};
    }
    apart_words.insert(apart_words.end(), {row.name, value});
    joined_words.push_back(std::string(row.name) + "=" + value);
    const CommandLine apart = parseCommandLine(apart_words, true);
    const CommandLine joined = parseCommandLine(joined_words, true);
    EXPECT_EQ(apart.fault, "") << row.name;
    EXPECT_EQ(joined.fault, "") << row.name;
    EXPECT_EQ(apart.value(row.name), value) << row.name;
    EXPECT_EQ(joined.options, apart.options) << row.name;
    // For a modifier, `command` would hold the command placed beside it, so only command rows are
    // compared.
    if (row.kind == OptionKind::Command) {
      EXPECT_EQ(joined.command, row.name);
    }
  }
  // Both forms mixed on one line: WARD and OUT.CSV are taken as values, so no names are left over.
  const CommandLine line =
      parseCommandLine({"--export-csv=WARD", "--output", "OUT.CSV", "--drive", "C=/a"}, true);
  EXPECT_EQ(line.fault, "");
  EXPECT_EQ(line.command, "--export-csv");
  EXPECT_EQ(line.value("--export-csv"), "WARD");
  EXPECT_EQ(line.value("--output"), "OUT.CSV");
  EXPECT_TRUE(line.names.empty());
}

// --help lists every row the parser takes, with its value's word, and only
// those of the program asked.
TEST(CommandLine, HelpListsEveryOptionOfTheTable) {
  for (bool kelvida : {true, false}) {
    const std::string help = optionsHelp(kelvida);
    for (const OptionRow& row : optionTable()) {
      // Builds the start of a help line, such as "\n  --spool " plus the value's word. The closing
      // blank keeps a longer name with the same beginning from matching.
      std::string words = std::string("\n  ") +
                          (row.letter ? std::string("-") + row.letter + ", " : "") + row.name +
                          (row.value ? std::string(" ") + row.value : "") + " ";
      EXPECT_EQ(help.find(words) != std::string::npos, kelvida || !row.kelvida_only)
          << row.name << "\n"
          << help;
      // The extra "v" serves as the value where one is wanted. Elsewhere it may cause a fault of
      // its own, so the check below looks for the exact text that names the option.
      const CommandLine read = parseCommandLine({row.name, "v"}, kelvida);
      EXPECT_EQ(read.fault == "unexpected argument '" + std::string(row.name) + "'",
                row.kelvida_only && !kelvida)
          << row.name;
    }
  }
}

}  // namespace
}  // namespace kv
