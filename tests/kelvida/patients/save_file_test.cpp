// Saving the selected patients: new, overwritten, extended and same file,
// and that no failure on the way loses a file.
#include <gtest/gtest.h>

#include "kelvida/patients/entry_mode.h"
#include "kelvida/patients/load_file.h"
#include "kelvida/patients/save_file.h"
#include "patient_files.h"

namespace kv {
namespace {

using test::patientFile;
using test::record;
using test::runOp;
using test::TestEnv;

struct SaveTest : ::testing::Test {
  TestEnv env;
  Kelvida k{env.con, env.fs};
  const std::string twelve = patientFile(12);

  void SetUp() override {
    env.dir.write("OPEN.BAB", twelve);
    env.term.type("\r");
    k.block.entered_file_name = "OPEN.BAB";
    runOp([&] { loadPatientFile(k); });
    ASSERT_EQ(k.patient_count, 12);
  }
  void select(std::initializer_list<int> records) {
    int i = 0;
    for (int r : records) k.selection_order[++i] = r;
    k.selection_count = i;
  }
  void save(const std::string& keys) {
    env.term.type(keys);
    runOp([&] { saveSelectedPatients(k); });
  }
  std::string expected(std::initializer_list<int> records) const {
    std::string out;
    for (int r : records) out += record(twelve, r);
    return out;
  }
};

TEST_F(SaveTest, SameFileKeepsTheSelectionInOrder) {
  select({9, 2, 5, 2, 11});
  bool asked = false;
  env.term.type("OPEN\r").then([&](const Screen&) {
    asked = test::shows(env, " 5 OF 12 RECORDS SELECTED; CURRENT FILE WILL BE OVERWRITTEN; CONTINUE? (Y/N) N");
  });
  save("Y\r");
  EXPECT_TRUE(asked);
  EXPECT_EQ(env.dir.read("OPEN.BAB"), expected({9, 2, 5, 2, 11}));
  EXPECT_EQ(k.patient_count, 5);
  EXPECT_EQ(k.open_file_name, "OPEN.BAB");
  EXPECT_EQ(k.name_table[1].substr(0, 3), "P9 ");
  EXPECT_FALSE(std::filesystem::exists(env.dir / "TEMP"));
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

TEST_F(SaveTest, EveryFailingStepOfASaveOverItselfLosesNothing) {
  // Each file call the save makes, failed in turn: the open file stays as it
  // was, open, and readable.
  using Op = FaultSeam::Op;
  for (Op op : {Op::Create, Op::Write, Op::Sync, Op::Rename}) {
    for (int nth = 1; nth <= 6; ++nth) {
      int calls = 0;
      bool failed = false;
      env.seam.fail = [&](Op o, const std::string&) {
        if (o != op || ++calls != nth) return 0;
        failed = true;
        return int(kDiskFull);
      };
      select({3, 1, 4});
      save("OPEN\rY\r");  // the Enter answers PRESS 'RETURN' when a step fails
      env.seam.fail = nullptr;
      if (!failed) break;  // the save went through: this pass is done
      SCOPED_TRACE(testing::Message() << "op " << int(op) << " call " << nth);
      EXPECT_TRUE(test::shows(env, "DISK FULL"));
      EXPECT_EQ(env.dir.read("OPEN.BAB"), twelve);
      EXPECT_EQ(k.patient_count, 12);
      EXPECT_EQ(k.selection_count, 3);
      RecordFile::Record rec{};
      ASSERT_TRUE(k.open_file.read(12, rec));
      EXPECT_EQ(std::string(reinterpret_cast<char*>(rec.data()), 128), record(twelve, 12));
      EXPECT_FALSE(std::filesystem::exists(env.dir / "TEMP"));
      EXPECT_EQ(env.term.keysLeft(), 0u);
    }
    // The last pass saved: start the next operation from twelve again.
    env.dir.write("OPEN.BAB", twelve);
    env.term.type("\r");
    k.block.entered_file_name = "OPEN.BAB";
    runOp([&] { loadPatientFile(k); });
  }
}

TEST_F(SaveTest, OverwriteReplacesTheOldFileOnlyWhenTheNewIsWritten) {
  const std::string old = patientFile(7, "OLD");
  using Op = FaultSeam::Op;
  for (int nth = 1; nth <= 3; ++nth) {
    env.dir.write("X.BAB", old);
    int calls = 0;
    env.seam.fail = [&](Op o, const std::string&) {
      return o == Op::Write && ++calls == nth ? int(kPermissionDenied) : 0;
    };
    select({1, 2});
    save("X\rOY\r");
    EXPECT_EQ(env.dir.read("X.BAB"), old) << nth;
    EXPECT_TRUE(test::shows(env, "DISK OR FILE IS WRITE PROTECTED"));
  }
  env.seam.fail = nullptr;
  select({6, 1});
  save("X\rOY");
  EXPECT_EQ(env.dir.read("X.BAB"), expected({6, 1}));
  EXPECT_EQ(env.dir.read("OPEN.BAB"), twelve);
  EXPECT_EQ(k.selection_count, 2);
}

TEST_F(SaveTest, AddAppendsToTheTargetAndNewWritesAFile) {
  const std::string old = patientFile(2, "OLD");
  env.dir.write("X.BAB", old);
  select({4, 5});
  save("X\rA");
  EXPECT_EQ(env.dir.read("X.BAB"), old + expected({4, 5}));
  save("FRESH\r");
  EXPECT_EQ(env.dir.read("FRESH.BAB"), expected({4, 5}));
  EXPECT_EQ(k.open_file_name, "OPEN.BAB");
  EXPECT_EQ(k.patient_count, 12);
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

TEST_F(SaveTest, AddStopsAtTheLimitWithoutTouchingThePatientCount) {
  env.dir.write("BIG.BAB", patientFile(148, "B"));
  select({1, 2, 3, 4});
  save("BIG\rA\r");  // the Enter answers the notice
  EXPECT_EQ(env.dir.read("BIG.BAB").size(), 150u * 128);
  EXPECT_EQ(k.patient_count, 12);
  EXPECT_TRUE(test::shows(env, "EXCEEDED MAXIMUM NUMBER OF PATIENTS ( 150 ), PRESS 'RETURN'"));
}

TEST_F(SaveTest, FileExistsAsksAgainOnOtherKeys) {
  const std::string old = patientFile(2, "OLD");
  env.dir.write("X.BAB", old);
  select({1});
  const int beeps = env.beeps();
  save("X\rZ1\r");
  EXPECT_EQ(env.beeps(), beeps + 2);
  EXPECT_EQ(env.dir.read("X.BAB"), old);
  // O answered with anything but Y leaves the file too.
  save("X\rON");
  EXPECT_EQ(env.dir.read("X.BAB"), old);
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

TEST_F(SaveTest, NothingSelectedIsRefused) {
  k.selection_count = 0;
  env.term.then([&](const Screen&) {
    EXPECT_EQ(env.row(12).substr(19, 36), "NO PATIENTS SELECTED, PRESS 'RETURN'");
  });
  save("\r");
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

TEST_F(SaveTest, StartEditingAtAsksAgainOutsideTheFile) {
  // -3 and 13 are asked again; 0 goes back to the menu; 3 starts at record 3.
  env.term.type("E-3\r13\r0\r");
  auto none = entryModeChoice(k);
  EXPECT_FALSE(none.has_value());
  env.term.type("E3\r");
  auto start = entryModeChoice(k);
  ASSERT_TRUE(start.has_value());
  EXPECT_EQ(start->mode, EntryMode::Edit);
  EXPECT_EQ(start->first_record, 3);
  env.term.type("A");
  start = entryModeChoice(k);
  ASSERT_TRUE(start.has_value());
  EXPECT_EQ(start->first_record, 13);
}

TEST_F(SaveTest, NewFileForEntry) {
  env.dir.write("X.BAB", patientFile(3, "X"));
  // The chosen file cannot be opened: the old file stays open.
  env.seam.fail = [](FaultSeam::Op o, const std::string& n) {
    return o == FaultSeam::Op::Create && n == "X.BAB" ? int(kDiskFull) : 0;
  };
  env.term.type("NX\rA\r");  // the Enter answers PRESS 'RETURN'
  runOp([&] { entryModeChoice(k); });
  env.seam.fail = nullptr;
  EXPECT_TRUE(test::shows(env, "DISK FULL"));
  EXPECT_EQ(k.open_file_name, "OPEN.BAB");
  EXPECT_EQ(k.patient_count, 12);
  EXPECT_TRUE(k.open_file.isOpen());
  // The old file is no longer the current one; giving up (Enter at FILE
  // EXISTS) leaves no file open.
  std::string current;
  env.term.type("N").then([&](const Screen&) { current = env.row(1); }).type("X\r\r");
  runOp([&] { entryModeChoice(k); });
  EXPECT_EQ(current.substr(19, 20), "CURRENT FILE =      ");
  EXPECT_EQ(k.open_file_name, "");
  EXPECT_EQ(k.patient_count, 0);
  EXPECT_FALSE(k.open_file.isOpen());
  // A: the file is opened and its names read; entry starts behind them.
  env.term.type("X\rA");
  auto start = entryModeChoice(k);
  ASSERT_TRUE(start.has_value());
  EXPECT_EQ(k.open_file_name, "X.BAB");
  EXPECT_EQ(k.patient_count, 3);
  EXPECT_EQ(start->first_record, 4);
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

}  // namespace
}  // namespace kv
