// Ctrl+C, SIGTERM and SIGHUP end the real program at the main menu, in
// the middle of editing a field and between the pages of a print job: the
// terminal is back in its normal mode, the patient file holds whole
// records, each the old one or the one written when its patient was left,
// and no print job cut short lies in the spool folder.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/journal.h"
#include "records/patient_record.h"
#include "smoke/tmux_run.h"

namespace kv {
namespace {

using test::TmuxRun;

enum class Place { MainMenu, FieldAfterAWrite, BetweenPrintedPages };

struct SignalCase {
  const char* name;
  Place place;
  int signal;  // 0: Ctrl+C typed in the pane
  const char* print_to = "raw";
};

const SignalCase kCases[] = {
    {"CtrlCAtTheMainMenu", Place::MainMenu, 0},
    {"SigtermAtTheMainMenu", Place::MainMenu, SIGTERM},
    {"SighupAtTheMainMenu", Place::MainMenu, SIGHUP},
    {"CtrlCInAField", Place::FieldAfterAWrite, 0},
    {"SigtermInAField", Place::FieldAfterAWrite, SIGTERM},
    {"SighupInAField", Place::FieldAfterAWrite, SIGHUP},
    {"CtrlCBetweenPrintedPages", Place::BetweenPrintedPages, 0},
    {"SigtermBetweenPrintedPages", Place::BetweenPrintedPages, SIGTERM},
    {"SighupBetweenPrintedPages", Place::BetweenPrintedPages, SIGHUP},
    {"SigtermBetweenPagesOfAPdf", Place::BetweenPrintedPages, SIGTERM, "pdf"},
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

// The files of the working directory and the spool folder, less those of
// the test itself.
std::set<std::string> programFiles(const std::filesystem::path& dir) {
  const std::set<std::string> harness = {"kv.pid", "run.sh", "stty.before", "stty.after",
                                         "tmux.socket"};
  std::set<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    std::string name = std::filesystem::relative(e.path(), dir).string();
    if (!e.is_directory() && !harness.count(name)) names.insert(name);
  }
  return names;
}

PatientRecord recordOf(const std::string& file, int n) {
  return unpackRecord(reinterpret_cast<const uint8_t*>(file.data()) + (n - 1) * 128);
}

// Ctrl+C (signal 0) or the signal to the program: it ends, the terminal is
// as it was and the program's files are the ones it had.
void signalEndsItCleanly(const test::TmuxRun& run, int signal, const std::set<std::string>& files) {
  const pid_t pid = run.programPid();
  ASSERT_GT(pid, 0);
  if (signal == 0) {
    run.keys("C-c");
  } else {
    ASSERT_EQ(kill(pid, signal), 0);
  }
  EXPECT_TRUE(test::terminalRestored(run));
  EXPECT_NE(kill(pid, 0), 0) << "the program still runs";
  EXPECT_EQ(programFiles(run.dir()), files) << "a file was left behind or went missing";
}

class SignalSmoke : public testing::TestWithParam<SignalCase> {};

TEST_P(SignalSmoke, RestoresTheTerminalAndTearsNoFile) {
  KV_NEED_TMUX();
  const SignalCase& c = GetParam();
  TmuxRun run(KV_BINARY_DIR "/kelvida", 80, 25, {"EXAMPLE", "--print-to", c.print_to});
  const std::string original = test::fileText(run.dir() / "EXAMPLE.BAB");
  ASSERT_EQ(original.size(), 12u * 128);
  ASSERT_TRUE(run.waitFor("press any key")) << run.pane();
  run.keys("Space");
  ASSERT_TRUE(run.waitFor("SELECT PATIENT NUMBERS")) << run.pane();
  run.keys("Enter");
  ASSERT_TRUE(run.waitFor("SELECTION =")) << run.pane();
  std::set<std::string> files = programFiles(run.dir());

  if (c.place == Place::FieldAfterAWrite) {
    // Patient 1 is written under its journal line and the folder's lock.
    files.insert("JOURNAL.LOG");
    files.insert("KELVIDA.LCK");
    run.keys("5");
    ASSERT_TRUE(run.waitFor("VIEW/CHANGE DATA FOR PT #  1")) << run.pane();
    // Weight before the 1st dialysis (row 15) emptied and typed anew;
    // paging on writes the recalculated patient 1.
    for (int i = 0; i < 12; ++i) run.keys("Down");
    run.keys("C-y");
    run.type("73");
    ASSERT_TRUE(run.waitFor("WEIGHT BEFORE 1ST DIALYSIS:        73 ")) << run.pane();
    run.keys("PgDn");
    ASSERT_TRUE(run.waitFor("VIEW/CHANGE DATA FOR PT #  2")) << run.pane();
    // Patient 2's weight half typed over when the signal comes.
    for (int i = 0; i < 12; ++i) run.keys("Down");
    run.keys("C-y");
    run.type("99");
    ASSERT_TRUE(run.waitFor("WEIGHT BEFORE 1ST DIALYSIS:        99 ")) << run.pane();
  }

  if (c.place == Place::BetweenPrintedPages) {
    run.keys("8");
    ASSERT_TRUE(run.waitFor("PATIENT REPORTS MENU")) << run.pane();
    run.keys("3");
    ASSERT_TRUE(run.waitFor("PREPARE PRINTER FOR LISTING")) << run.pane();
    run.keys("Enter");
    // The first page is printed, the job goes on after the answer.
    ASSERT_TRUE(run.waitFor("ANOTHER REPORT (Y/N) Y")) << run.pane();
  }

  signalEndsItCleanly(run, c.signal, files);
  const std::string now = test::fileText(run.dir() / "EXAMPLE.BAB");
  ASSERT_EQ(now.size(), original.size());
  if (c.place != Place::FieldAfterAWrite) {
    EXPECT_EQ(now, original);
  } else {
    const PatientRecord first = recordOf(now, 1);
    EXPECT_EQ(first.wt1, 73.0f);
    EXPECT_NE(first.vd, recordOf(original, 1).vd) << "patient 1 was not recalculated";
    EXPECT_EQ(now.substr(128), original.substr(128)) << "patient 2 on is as it was";
    // The journal holds the one change, confirmed, and nothing of patient 2.
    const JournalContents journal = parseJournal(test::fileText(run.dir() / "JOURNAL.LOG"));
    ASSERT_EQ(journal.lines.size(), 2u);
    EXPECT_TRUE(journal.damaged.empty());
    const JournalEntry& e = journal.lines[0].entry;
    EXPECT_EQ(e.action, "view/change");
    EXPECT_EQ(e.record, 1);
    ASSERT_FALSE(e.fields.empty());
    EXPECT_EQ(e.fields[0], (JournalField{"Wt-1", exactSingle(recordOf(original, 1).wt1), "73"}));
    EXPECT_EQ(journal.lines[1].kind, JournalLine::Kind::Done);
    EXPECT_EQ(journal.lines[1].id, journal.lines[0].id);
  }
}

// The utilities at their menu and with a dialyzer's name half typed: the
// configuration file, written only when the dialyzer is complete, is as
// it was.
struct UtilitiesCase {
  const char* name;
  bool in_a_typed_line;
  int signal;  // 0: Ctrl+C typed in the pane
};

const UtilitiesCase kUtilitiesCases[] = {
    {"CtrlCAtTheMenu", false, 0},           {"SigtermAtTheMenu", false, SIGTERM},
    {"SighupAtTheMenu", false, SIGHUP},     {"CtrlCInATypedLine", true, 0},
    {"SigtermInATypedLine", true, SIGTERM}, {"SighupInATypedLine", true, SIGHUP},
};

void PrintTo(const UtilitiesCase& c, std::ostream* os) { *os << c.name; }

class UtilitiesSignalSmoke : public testing::TestWithParam<UtilitiesCase> {};

TEST_P(UtilitiesSignalSmoke, RestoresTheTerminalAndTearsNoFile) {
  KV_NEED_TMUX();
  const UtilitiesCase& c = GetParam();
  TmuxRun run(KV_BINARY_DIR "/kv-tool", 80, 25);
  const std::string config = test::fileText(run.dir() / "KELVIDA.DTA");
  ASSERT_FALSE(config.empty());
  ASSERT_TRUE(run.waitFor("SELECTION =")) << run.pane();
  const std::set<std::string> files = programFiles(run.dir());
  if (c.in_a_typed_line) {
    run.keys("4 Enter");
    ASSERT_TRUE(run.waitFor("ADD NEW DIALYZER")) << run.pane();
    // The number of the new entry, shown in "( N )        ADD NEW DIALYZER".
    std::string number;
    for (const std::string& r : run.rows()) {
      size_t at = r.find(" )        ADD NEW DIALYZER");
      size_t open = r.find("( ");
      if (at != std::string::npos && open != std::string::npos)
        number = r.substr(open + 2, at - open - 2);
    }
    ASSERT_FALSE(number.empty()) << run.pane();
    run.type(number + "\r");
    ASSERT_TRUE(run.waitFor("ENTER NAME OF DIALYZER")) << run.pane();
    run.type("RT-");
    ASSERT_TRUE(run.waitFor("MAX): RT-")) << run.pane();
  }
  signalEndsItCleanly(run, c.signal, files);
  EXPECT_EQ(test::fileText(run.dir() / "KELVIDA.DTA"), config);
}

INSTANTIATE_TEST_SUITE_P(AtTheKeyWaits, UtilitiesSignalSmoke, testing::ValuesIn(kUtilitiesCases),
                         [](const testing::TestParamInfo<UtilitiesCase>& info) {
                           return info.param.name;
                         });

// The process ids of the children of `pid`.
std::vector<pid_t> childrenOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> children;
  for (pid_t child; in >> child;) children.push_back(child);
  return children;
}

// Gone, or a zombie nobody has reaped yet.
bool processGone(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  size_t end = stat.rfind(')');
  return stat.empty() || (end != std::string::npos && stat.compare(end + 1, 3, " Z ") == 0);
}

// Gone within five seconds: a loaded machine may take a moment to end it.
bool goneSoon(pid_t pid) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!processGone(pid)) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The handbook in the outside pager: Ctrl+C there is the pager's and the
// utilities go on after it; SIGTERM ends the utilities and the pager with
// them, and the terminal is back in its normal mode.
TEST(UtilitiesSignalSmoke, CtrlCInThePagerIsThePagersAndSigtermEndsBoth) {
  KV_NEED_TMUX();
  if (!test::output("command -v less").size()) GTEST_SKIP() << "less is not installed";
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal == SIGINT ? "Ctrl+C" : "SIGTERM");
    TmuxRun run(KV_BINARY_DIR "/kv-tool", 80, 25);
    ASSERT_TRUE(run.waitFor("SELECTION =")) << run.pane();
    run.keys("1 2 Enter");
    ASSERT_TRUE(run.waitFor("HANDBOOK.TXT")) << run.pane();
    const pid_t pid = run.programPid();
    const std::vector<pid_t> pager = childrenOf(pid);
    ASSERT_EQ(pager.size(), 1u) << "the pager runs";
    if (signal == SIGINT) {
      run.keys("C-c");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      EXPECT_EQ(kill(pid, 0), 0) << "the utilities were ended";
      run.keys("q");
      ASSERT_TRUE(run.waitFor("press any key to continue")) << run.pane();
      run.keys("Enter");
      ASSERT_TRUE(run.waitFor("SELECTION =")) << run.pane();
      run.keys("Q Enter");
    } else {
      ASSERT_EQ(kill(pid, SIGTERM), 0);
    }
    EXPECT_TRUE(test::terminalRestored(run));
    EXPECT_TRUE(goneSoon(pager[0])) << "the pager lives on";
  }
}

// A print command whose job is cut short by a signal is stopped before its
// input ends, so that it cannot take half a job for a whole one. This
// command prints only what reached its end of input: it names the job
// PRINTED then.
TEST(SignalSmoke, SigtermBetweenPrintedPagesStopsThePrintCommand) {
  KV_NEED_TMUX();
  TmuxRun run(KV_BINARY_DIR "/kelvida", 80, 25, {"EXAMPLE", "--printer-command", "./print.sh"});
  std::ofstream(run.dir() / "print.sh") << "#!/bin/sh\ncat > job.part && mv job.part PRINTED\n";
  std::filesystem::permissions(run.dir() / "print.sh", std::filesystem::perms::owner_all);
  ASSERT_TRUE(run.waitFor("press any key")) << run.pane();
  run.keys("Space");
  ASSERT_TRUE(run.waitFor("SELECT PATIENT NUMBERS")) << run.pane();
  run.keys("Enter");
  ASSERT_TRUE(run.waitFor("SELECTION =")) << run.pane();
  run.keys("8");
  ASSERT_TRUE(run.waitFor("PATIENT REPORTS MENU")) << run.pane();
  run.keys("3");
  ASSERT_TRUE(run.waitFor("PREPARE PRINTER FOR LISTING")) << run.pane();
  run.keys("Enter");
  ASSERT_TRUE(run.waitFor("ANOTHER REPORT (Y/N) Y")) << run.pane();
  ASSERT_EQ(kill(run.programPid(), SIGTERM), 0);
  EXPECT_TRUE(test::terminalRestored(run));
  // The command, had it gone on, would have renamed its job at once.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(std::filesystem::exists(run.dir() / "PRINTED")) << "half a job was printed";
}

INSTANTIATE_TEST_SUITE_P(AtTheKeyWaits, SignalSmoke, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace kv
