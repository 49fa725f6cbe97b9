// Loading and adding patient files, driven on the scripted console.
#include <gtest/gtest.h>

#include <filesystem>

#include "kelvida/screens/file_prompt.h"
#include "kelvida/screens/load_file.h"
#include "kelvida/screens/patient_files.h"
#include "platform/host_files.h"
#include "support/golden_screen.h"

namespace kv {
namespace {

using test::patientFile;
using test::record;
using test::runOp;
using test::TestEnv;

struct LoadTest : ::testing::Test {
  TestEnv env;
  Kelvida k{env.con, env.fs};

  // Loads `name` and answers the selection prompt with `selection`.
  void load(const std::string& name, const std::string& selection = "<ret>") {
    env.press(selection);
    k.setup.block.entered_file_name = name;
    runOp([&] { loadPatientFile(k); });
  }
};

TEST_F(LoadTest, NamesCountAndLimit) {
  struct Case {
    std::string bytes;
    int count;
    bool notice;
  };
  const Case cases[] = {
      {patientFile(12), 12, false},
      {patientFile(150), 150, false},
      {patientFile(151), 150, true},
      {patientFile(400), 150, true},
      {patientFile(3) + std::string(50, 'x'), 3, false},  // a short tail is no record
  };
  for (const Case& c : cases) {
    env.dir.write("P.BAB", c.bytes);
    bool saw_notice = false;
    if (c.notice) {
      env.then([&](const Screen&) {
        saw_notice =
            test::shows(env, "EXCEEDED MAXIMUM NUMBER OF PATIENTS ( 150 ), PRESS 'RETURN'");
      });
      env.press("<ret>");
    }
    if (c.count > 40) env.press("<esc>");  // the list's first page: ESC to the prompt
    load("P.BAB");
    EXPECT_EQ(saw_notice, c.notice) << c.count;
    EXPECT_EQ(k.patients.count(), c.count);
    EXPECT_EQ(
        k.patients.nameOf(c.count),
        "P" + std::to_string(c.count) + std::string(17 - 1 - std::to_string(c.count).size(), ' '));
    EXPECT_EQ(k.patients.selectionCount(), c.count);  // Enter at the prompt selects all
    EXPECT_EQ(k.patients.name(), "P.BAB");
    EXPECT_EQ(env.term.keysLeft(), 0u);
  }
}

TEST_F(LoadTest, EmptyFileShowsNoPatients) {
  env.dir.write("E.BAB", "");
  env.then([&](const Screen&) {
    EXPECT_EQ(env.row(12).substr(14, 42), "NO PATIENT FILES IN MEMORY, PRESS 'RETURN'");
  });
  load("E.BAB");
  EXPECT_EQ(k.patients.count(), 0);
  EXPECT_EQ(k.patients.name(), "E.BAB");
}

TEST_F(LoadTest, FailedLoadKeepsTheOpenFile) {
  env.dir.write("A.BAB", patientFile(4, "A"));
  env.dir.write("B.BAB", patientFile(7, "B"));
  load("A.BAB", "2,3<ret>");
  ASSERT_EQ(k.patients.count(), 4);
  for (auto op : {FaultSeam::Op::Open, FaultSeam::Op::Read}) {
    env.seam.fail = [op](FaultSeam::Op o, const std::string& n) {
      return o == op && n == "B.BAB" ? int(kDiskFull) : 0;
    };
    env.press("<ret>");  // PRESS 'RETURN' of the error handler
    load("B.BAB", "");
    EXPECT_EQ(k.patients.name(), "A.BAB");
    EXPECT_EQ(k.patients.count(), 4);
    EXPECT_EQ(k.patients.selectionCount(), 2);
    EXPECT_TRUE(test::shows(env, "DISK FULL"));
    RecordFile::Record rec{};
    ASSERT_TRUE(k.patients.file().read(4, rec));
    EXPECT_EQ(rec[0], 'A');
  }
}

TEST_F(LoadTest, AddingSelectsAllOnlyWhenAllWereSelected) {
  env.dir.write("TEN.BAB", patientFile(10, "T"));
  env.dir.write("THREE.BAB", patientFile(3, "H"));
  for (const char* selection : {"*<ret>", "1-4<ret>"}) {
    env.dir.write("TEN.BAB", patientFile(10, "T"));
    load("TEN.BAB", selection);
    int selected = -1;
    env.then([&](const Screen&) { selected = k.patients.selectionCount(); }).press("<ret>");
    k.setup.block.entered_file_name = "THREE.BAB";
    runOp([&] { addPatientFile(k); });
    EXPECT_EQ(k.patients.count(), 13);
    EXPECT_EQ(selected, std::string(selection) == "*<ret>" ? 13 : 0);
    EXPECT_EQ(k.patients.nameOf(13).substr(0, 3), "H3 ");
    const std::string bytes = env.dir.read("TEN.BAB");
    ASSERT_EQ(bytes.size(), 13u * 128);
    EXPECT_EQ(record(bytes, 12), record(patientFile(3, "H"), 2));
    EXPECT_EQ(env.dir.read("THREE.BAB"), patientFile(3, "H"));
  }
}

TEST_F(LoadTest, AddingStopsAtTheLimit) {
  env.dir.write("A.BAB", patientFile(100, "A"));
  env.dir.write("B.BAB", patientFile(100, "B"));
  env.press("<esc>");
  load("A.BAB", "*<ret>");
  bool saw_notice = false;
  int selected = -1;
  env.then([&](const Screen&) { saw_notice = test::shows(env, "EXCEEDED MAXIMUM NUMBER"); });
  env.press("<ret><esc>");  // the notice, the list's first page
  env.then([&](const Screen&) { selected = k.patients.selectionCount(); }).press("<ret>");
  k.setup.block.entered_file_name = "B.BAB";
  runOp([&] { addPatientFile(k); });
  EXPECT_TRUE(saw_notice);
  EXPECT_EQ(k.patients.count(), 150);
  EXPECT_EQ(env.dir.read("A.BAB").size(), 150u * 128);
  EXPECT_EQ(selected, 0);
}

TEST_F(LoadTest, AddingTheOpenFileToItselfCopiesItOnce) {
  const std::string original = patientFile(10, "S");
  env.dir.write("S.BAB", original);
  load("S.BAB");
  env.press("<ret>");
  k.setup.block.entered_file_name = "S.BAB";
  runOp([&] { addPatientFile(k); });
  EXPECT_EQ(k.patients.count(), 20);
  EXPECT_EQ(env.dir.read("S.BAB"), original + original);
}

TEST_F(LoadTest, WriteProtectedAddLosesNothing) {
  const std::string original = patientFile(5, "W");
  env.dir.write("W.BAB", original);
  env.dir.write("X.BAB", patientFile(3, "X"));
  load("W.BAB");
  env.seam.fail = [](FaultSeam::Op o, const std::string& n) {
    return o == FaultSeam::Op::Write && n == "W.BAB" ? int(kPermissionDenied) : 0;
  };
  env.press("<ret>");
  k.setup.block.entered_file_name = "X.BAB";
  runOp([&] { addPatientFile(k); });
  EXPECT_TRUE(test::shows(env, "DISK OR FILE IS WRITE PROTECTED"));
  EXPECT_EQ(k.patients.count(), 5);
  EXPECT_EQ(env.dir.read("W.BAB"), original);
}

// The disk fills after the first bytes of the add reached it: the open file
// keeps its records alone, none of the added ones, and the program goes on
// with it.
TEST_F(LoadTest, AddThatFailsPartWayAddsNothing) {
  const std::string original = patientFile(5, "W");
  env.dir.write("W.BAB", original);
  env.dir.write("X.BAB", patientFile(3, "X"));
  load("W.BAB", "*<ret>");
  int writes = 0;
  env.seam.fail = [&writes](FaultSeam::Op o, const std::string& n) {
    const bool writing =
        o == FaultSeam::Op::Write || o == FaultSeam::Op::Sync || o == FaultSeam::Op::Rename;
    return n == "W.BAB" && writing && ++writes > 1 ? int(kDiskFull) : 0;
  };
  env.press("<ret>");
  k.setup.block.entered_file_name = "X.BAB";
  runOp([&] { addPatientFile(k); });
  EXPECT_TRUE(test::shows(env, "DISK FULL")) << env.dump();
  EXPECT_EQ(env.dir.read("W.BAB"), original);
  EXPECT_EQ(k.patients.count(), 5);
  EXPECT_EQ(k.patients.selectionCount(), 5);
  EXPECT_TRUE(k.patients.file().stillAtItsName());
  // The copy written for the add went with the failure.
  for (const auto& e : std::filesystem::directory_iterator(env.dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".kv-tmp-"), std::string::npos) << e.path();
  env.seam.fail = nullptr;
  env.press("<ret>");
  runOp([&] { addPatientFile(k); });
  EXPECT_EQ(env.dir.read("W.BAB"), original + patientFile(3, "X"));
  EXPECT_EQ(k.patients.count(), 8);
  EXPECT_EQ(k.patients.nameOf(8).substr(0, 3), "X3 ");
}

// A second session (its own FileSystem, as another program would be)
// tries to open the open file at each step of the add's replacement the
// seam stops in: before the rename the old file is still locked, after it
// the new one already is. It is refused throughout and never holds an
// inode the add takes from the name; the open file's handle is the new file.
TEST_F(LoadTest, NoOtherSessionGetsTheFileWhileAnAddReplacesIt) {
  using Op = FaultSeam::Op;
  const std::string original = patientFile(5, "W");
  env.dir.write("W.BAB", original);
  env.dir.write("X.BAB", patientFile(3, "X"));
  load("W.BAB");
  FileSystem other{DriveMap(env.dir.path())};
  std::vector<std::string> seen;
  env.seam.fail = [&](Op o, const std::string& name) {
    if (name == "W.BAB" && (o == Op::Write || o == Op::Rename || o == Op::Sync)) {
      const int refused =
          test::failureOf([&] { RecordFile f = other.openRecords("W.BAB", false); });
      seen.push_back(std::to_string(int(o)) + ":" + std::to_string(refused));
    }
    return 0;
  };
  env.press("<ret>");
  k.setup.block.entered_file_name = "X.BAB";
  runOp([&] { addPatientFile(k); });
  env.seam.fail = nullptr;
  ASSERT_GE(seen.size(), 3u);
  for (const std::string& s : seen) EXPECT_TRUE(s.ends_with(":55")) << s;
  EXPECT_EQ(env.dir.read("W.BAB"), original + patientFile(3, "X"));
  EXPECT_EQ(k.patients.count(), 8);
  EXPECT_TRUE(k.patients.file().stillAtItsName());
  EXPECT_EQ(test::failureOf([&] { RecordFile f = other.openRecords("W.BAB", false); }),
            kFileAlreadyOpen);
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

TEST_F(LoadTest, MenuChoiceAddOrReplace) {
  env.dir.write("A.BAB", patientFile(2, "A"));
  env.dir.write("B.BAB", patientFile(3, "B"));
  load("A.BAB");
  // N: another file replaces the open one.
  env.press("NB<ret><ret>");
  runOp([&] { loadFileChoice(k); });
  EXPECT_EQ(k.patients.name(), "B.BAB");
  EXPECT_EQ(k.patients.count(), 3);
  // Any other key: nothing happens.
  env.press("X");
  runOp([&] { loadFileChoice(k); });
  EXPECT_EQ(k.patients.name(), "B.BAB");
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

// The name typed becomes the entered file name only once it is accepted: a
// name asked again or given up leaves the last accepted one.
TEST_F(LoadTest, TheEnteredNameChangesOnlyWhenANameIsAccepted) {
  env.dir.write("A.BAB", patientFile(2));
  k.setup.block.data_directory = "C:\\";
  k.setup.block.entered_file_name = "OLD.BAB";
  std::vector<std::string> seen;
  auto note = [&](const Screen&) { seen.push_back(k.setup.block.entered_file_name); };
  env.press("A.B<ret>").then(note);
  env.press("MISSING<ret>").then([&](const Screen& s) {
    note(s);
    EXPECT_TRUE(test::showsScreen(s, R"(
NAME OF EXISTING FILE (OMIT DISK:\directory NAME & FILE EXTENSION): MISSING


FILE 'MISSING.BAB' NOT FOUND ON DISK:\directory C:\

PRESS 'RETURN'
)",
                                  {.top = 11, .bottom = 16}));
  });
  env.press("<ret><ret>");
  runOp([&] { loadFileChoice(k); });
  EXPECT_EQ(seen, (std::vector<std::string>{"OLD.BAB", "MISSING.BAB"}));
  EXPECT_EQ(k.setup.block.entered_file_name, "MISSING.BAB");
  EXPECT_FALSE(k.patients.isOpen());
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

}  // namespace
}  // namespace kv
