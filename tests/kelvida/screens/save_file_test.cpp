// Saving the selected patients: new, overwritten, extended and same file,
// and that no failure on the way loses a file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "kelvida/screens/entry_mode.h"
#include "kelvida/screens/load_file.h"
#include "kelvida/screens/patient_files.h"
#include "kelvida/screens/save_file.h"
#include "platform/host_files.h"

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
    env.press("<ret>");
    k.setup.block.entered_file_name = "OPEN.BAB";
    runOp([&] { loadPatientFile(k); });
    ASSERT_EQ(k.patients.count(), 12);
  }
  void select(std::initializer_list<int> records) {
    k.patients.select(records, k.patients.selectionText());
  }
  void save(const std::string& keys) {
    env.press(keys);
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
  env.press("OPEN<ret>").then([&](const Screen&) {
    asked = test::shows(
        env, " 5 OF 12 RECORDS SELECTED; CURRENT FILE WILL BE OVERWRITTEN; CONTINUE? (Y/N) N");
  });
  save("Y<ret>");
  EXPECT_TRUE(asked);
  EXPECT_EQ(env.dir.read("OPEN.BAB"), expected({9, 2, 5, 2, 11}));
  EXPECT_EQ(k.patients.count(), 5);
  EXPECT_EQ(k.patients.name(), "OPEN.BAB");
  EXPECT_EQ(k.patients.nameOf(1).substr(0, 3), "P9 ");
  EXPECT_FALSE(std::filesystem::exists(env.dir / "TEMP"));
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

TEST_F(SaveTest, EveryFailingStepLeavesTheTargetAsItWasOrCompletelyUpdated) {
  // Each file call of a save over the open file, an overwrite and an add,
  // failed in turn: the target is as it was or holds the whole new contents
  // with its mode and group, no TEMP is left, the failure is named, and the
  // tables match the open file - also when only the directory sync after
  // the rename failed.
  using Op = FaultSeam::Op;
  const std::string old = patientFile(7, "OLD");
  const std::string selected = expected({3, 1, 4});
  const std::optional<gid_t> group = test::otherGroup();
  struct Case {
    const char* keys;
    const char* target;
    bool same;
    std::string before, after;
  } cases[] = {
      {"OPEN<ret>Y<ret>", "OPEN.BAB", true, twelve, selected},  // the Enter leaves the list
      {"X<ret>OY", "X.BAB", false, old, selected},
      {"X<ret>A", "X.BAB", false, old, old + selected}};
  for (const Case& c : cases) {
    for (Op op : {Op::Access, Op::Open, Op::Create, Op::Read, Op::Write, Op::Sync, Op::Rename}) {
      int updated_by_failed_save = 0;
      for (int nth = 1;; ++nth) {
        SCOPED_TRACE(testing::Message() << c.keys << " op " << int(op) << " call " << nth);
        k.patients.close();
        env.dir.write("OPEN.BAB", twelve);
        env.dir.write("X.BAB", old);
        const std::filesystem::path target = env.dir / c.target;
        ::chmod(target.c_str(), 0640);
        if (group) {
          ASSERT_EQ(::chown(target.c_str(), uid_t(-1), *group), 0);
        }
        const test::HostMode mode = test::hostMode(target);
        env.press("<ret>");
        k.setup.block.entered_file_name = "OPEN.BAB";
        runOp([&] { loadPatientFile(k); });
        select({3, 1, 4});

        int calls = 0;
        bool failed = false;
        env.seam.fail = [&](Op o, const std::string&) {
          if (o != op || ++calls != nth) return 0;
          failed = true;
          if (!c.same) env.press("<ret>");  // answers the failure's PRESS 'RETURN'
          return int(kDiskFull);
        };
        save(c.keys);
        env.seam.fail = nullptr;

        const std::string now = env.dir.read(c.target);
        const bool updated = now == c.after;
        EXPECT_TRUE(updated || now == c.before);
        EXPECT_EQ(failed, test::shows(env, "DISK FULL"));
        EXPECT_FALSE(std::filesystem::exists(env.dir / "TEMP"));
        EXPECT_EQ(test::hostMode(target).mode, mode.mode);
        EXPECT_EQ(test::hostMode(target).group, mode.group);
        EXPECT_EQ(env.term.keysLeft(), 0u);
        if (c.same && !k.patients.isOpen()) {
          // The new file could not be taken up after the rename: nothing is
          // open and the tables are empty.
          EXPECT_TRUE(failed && updated);
          EXPECT_EQ(k.patients.count(), 0);
          EXPECT_EQ(k.patients.name(), "");
        } else if (c.same) {
          // The tables are those of the file now open; a complete save ends
          // in the list, where the Enter selects everyone.
          EXPECT_EQ(k.patients.count(), updated ? 3 : 12);
          EXPECT_EQ(k.patients.selectionCount(), updated && failed ? 0 : 3);
          EXPECT_EQ(k.patients.nameOf(1).substr(0, 3), updated ? "P3 " : "P1 ");
          RecordFile::Record rec{};
          EXPECT_TRUE(k.patients.file().read(k.patients.count(), rec));
          EXPECT_EQ(std::string(reinterpret_cast<char*>(rec.data()), 128),
                    record(now, k.patients.count()));
        } else {
          EXPECT_EQ(env.dir.read("OPEN.BAB"), twelve);
          EXPECT_EQ(k.patients.count(), 12);
          EXPECT_EQ(k.patients.selectionCount(), 3);
        }
        if (failed && updated) ++updated_by_failed_save;
        if (!failed) {
          EXPECT_TRUE(updated);
          break;  // the save went through: every call of this kind has failed once
        }
      }
      // These steps all come before the rename; the directory sync after
      // it fails with the new file in place (reading the new file back, for
      // the open file, may too).
      if (op == Op::Sync) {
        EXPECT_GE(updated_by_failed_save, 1) << c.keys;
      } else if (op != Op::Open && op != Op::Read) {
        EXPECT_EQ(updated_by_failed_save, 0) << c.keys << " op " << int(op);
      }
    }
  }
}

TEST_F(SaveTest, AWriteProtectedTargetIsRefusedBeforeAnythingIsWritten) {
  // Read-only files (even for root), and a file the host will not let this
  // user write (through the seam: the tests run as root).
  using Op = FaultSeam::Op;
  const std::string old = patientFile(2, "OLD");
  struct Case {
    const char* keys;
    const char* target;
    mode_t mode;
  } cases[] = {{"X<ret>A", "X.BAB", 0444},
               {"X<ret>OY", "X.BAB", 0444},
               {"OPEN<ret>Y", "OPEN.BAB", 0444},
               {"X<ret>A", "X.BAB", 0644},
               {"OPEN<ret>Y", "OPEN.BAB", 0644}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys << " mode " << std::oct << c.mode);
    k.patients.close();
    env.dir.write("OPEN.BAB", twelve);
    env.dir.write("X.BAB", old);
    env.press("<ret>");
    k.setup.block.entered_file_name = "OPEN.BAB";
    runOp([&] { loadPatientFile(k); });
    ::chmod((env.dir / c.target).c_str(), c.mode);
    select({5, 6});
    std::vector<Op> calls;
    env.seam.fail = [&](Op o, const std::string& name) {
      calls.push_back(o);
      return o == Op::Access && c.mode == 0644 && name == c.target ? int(kPermissionDenied) : 0;
    };
    save(std::string(c.keys) + "<ret>");  // the Enter answers PRESS 'RETURN'
    env.seam.fail = nullptr;
    EXPECT_TRUE(test::shows(env, "DISK OR FILE IS WRITE PROTECTED"));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), Op::Create), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), Op::Write), 0);
    EXPECT_EQ(env.dir.read("X.BAB"), old);
    EXPECT_EQ(env.dir.read("OPEN.BAB"), twelve);
    EXPECT_FALSE(std::filesystem::exists(env.dir / "TEMP"));
    EXPECT_EQ(k.patients.count(), 12);
    EXPECT_EQ(k.patients.selectionCount(), 2);
    EXPECT_TRUE(k.patients.isOpen());
    EXPECT_EQ(env.term.keysLeft(), 0u);
    ::chmod((env.dir / c.target).c_str(), 0644);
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
    save("X<ret>OY<ret>");
    EXPECT_EQ(env.dir.read("X.BAB"), old) << nth;
    EXPECT_TRUE(test::shows(env, "DISK OR FILE IS WRITE PROTECTED"));
  }
  env.seam.fail = nullptr;
  select({6, 1});
  save("X<ret>OY");
  EXPECT_EQ(env.dir.read("X.BAB"), expected({6, 1}));
  EXPECT_EQ(env.dir.read("OPEN.BAB"), twelve);
  EXPECT_EQ(k.patients.selectionCount(), 2);
}

TEST_F(SaveTest, AddAppendsToTheTargetAndNewWritesAFile) {
  const std::string old = patientFile(2, "OLD");
  env.dir.write("X.BAB", old);
  select({4, 5});
  save("X<ret>A");
  EXPECT_EQ(env.dir.read("X.BAB"), old + expected({4, 5}));
  save("FRESH<ret>");
  EXPECT_EQ(env.dir.read("FRESH.BAB"), expected({4, 5}));
  EXPECT_EQ(k.patients.name(), "OPEN.BAB");
  EXPECT_EQ(k.patients.count(), 12);
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

TEST_F(SaveTest, AddStopsAtTheLimitWithoutTouchingThePatientCount) {
  env.dir.write("BIG.BAB", patientFile(148, "B"));
  select({1, 2, 3, 4});
  save("BIG<ret>A<ret>");  // the Enter answers the notice
  EXPECT_EQ(env.dir.read("BIG.BAB").size(), 150u * 128);
  EXPECT_EQ(k.patients.count(), 12);
  EXPECT_TRUE(test::shows(env, "EXCEEDED MAXIMUM NUMBER OF PATIENTS ( 150 ), PRESS 'RETURN'"));
}

TEST_F(SaveTest, FileExistsAsksAgainOnOtherKeys) {
  const std::string old = patientFile(2, "OLD");
  env.dir.write("X.BAB", old);
  select({1});
  const int beeps = env.beeps();
  save("X<ret>Z1<ret>");
  EXPECT_EQ(env.beeps(), beeps + 2);
  EXPECT_EQ(env.dir.read("X.BAB"), old);
  // O answered with anything but Y leaves the file too.
  save("X<ret>ON");
  EXPECT_EQ(env.dir.read("X.BAB"), old);
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

TEST_F(SaveTest, NothingSelectedIsRefused) {
  k.patients.clearSelection();
  env.then([&](const Screen&) {
    EXPECT_EQ(env.row(12).substr(19, 36), "NO PATIENTS SELECTED, PRESS 'RETURN'");
  });
  save("<ret>");
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

TEST_F(SaveTest, StartEditingAtAsksAgainOutsideTheFile) {
  // -3 and 13 are asked again; 0 goes back to the menu; 3 starts at record 3.
  env.press("E-3<ret>13<ret>0<ret>");
  auto none = entryModeChoice(k);
  EXPECT_FALSE(none.has_value());
  env.press("E3<ret>");
  auto start = entryModeChoice(k);
  ASSERT_TRUE(start.has_value());
  EXPECT_EQ(start->mode, EntryMode::Edit);
  EXPECT_EQ(start->first_record, 3);
  env.press("A");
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
  env.press("NX<ret>A<ret>");  // the Enter answers PRESS 'RETURN'
  runOp([&] { entryModeChoice(k); });
  env.seam.fail = nullptr;
  EXPECT_TRUE(test::shows(env, "DISK FULL"));
  EXPECT_EQ(k.patients.name(), "OPEN.BAB");
  EXPECT_EQ(k.patients.count(), 12);
  EXPECT_TRUE(k.patients.isOpen());
  // The old file is no longer the current one; giving up (Enter at FILE
  // EXISTS) leaves no file open.
  std::string current;
  env.press("N").then([&](const Screen&) { current = env.row(1); }).press("X<ret><ret>");
  runOp([&] { entryModeChoice(k); });
  EXPECT_EQ(current.substr(19, 20), "CURRENT FILE =      ");
  EXPECT_EQ(k.patients.name(), "");
  EXPECT_EQ(k.patients.count(), 0);
  EXPECT_FALSE(k.patients.isOpen());
  // A: the file is opened and its names read; entry starts behind them.
  env.press("X<ret>A");
  auto start = entryModeChoice(k);
  ASSERT_TRUE(start.has_value());
  EXPECT_EQ(k.patients.name(), "X.BAB");
  EXPECT_EQ(k.patients.count(), 3);
  EXPECT_EQ(start->first_record, 4);
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

// What someone else may have put at TEMP, the save's own temporary name.
enum class AtTemp { LinkToVictim, DanglingLink, Fifo, LinkToDevice, Folder };

void plantAtTemp(AtTemp what, const std::filesystem::path& at,
                 const std::filesystem::path& victim) {
  namespace fs = std::filesystem;
  switch (what) {
    case AtTemp::LinkToVictim: fs::create_symlink(victim, at); break;
    case AtTemp::DanglingLink: fs::create_symlink(victim.string() + ".none", at); break;
    case AtTemp::Fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); break;
    case AtTemp::LinkToDevice: fs::create_symlink("/dev/zero", at); break;
    case AtTemp::Folder: fs::create_directory(at); break;
  }
}

TEST_F(SaveTest, ALinkOrFifoAtTempIsRefusedAndNothingIsWritten) {
  // Every kind of save writes TEMP first; whatever stands there that is no
  // plain file of the program's own is left alone, and so are the target,
  // the open file and whatever a link leads to.
  namespace fs = std::filesystem;
  const std::string old = patientFile(3, "OLD");
  const fs::path victim =
      env.dir.path().parent_path() / (env.dir.path().filename().string() + "-victim");
  struct Case {
    const char* keys;
    const char* target;
  } saves[] = {{"OPEN<ret>Y", "OPEN.BAB"},
               {"X<ret>OY", "X.BAB"},
               {"X<ret>A", "X.BAB"},
               {"NEWB<ret>", "NEWB.BAB"}};
  for (AtTemp planted : {AtTemp::LinkToVictim, AtTemp::DanglingLink, AtTemp::Fifo,
                         AtTemp::LinkToDevice, AtTemp::Folder}) {
    for (const char* temp : {"TEMP", "temp"}) {
      for (const Case& c : saves) {
        SCOPED_TRACE(testing::Message()
                     << "planted " << int(planted) << " as " << temp << " keys " << c.keys);
        test::writeHost(victim, "notes\n");
        env.dir.write("X.BAB", old);
        fs::remove(env.dir / "NEWB.BAB");
        plantAtTemp(planted, env.dir / temp, victim);
        select({2, 7});
        save(std::string(c.keys) + "<ret>");  // the Enter answers PRESS 'RETURN'
        EXPECT_TRUE(test::shows(env, "'TEMP' IS A LINK OR DEVICE, NOT A FILE: NOTHING WRITTEN"))
            << env.dump();
        EXPECT_EQ(test::readHost(victim), "notes\n");
        EXPECT_FALSE(fs::exists(victim.string() + ".none"));
        EXPECT_EQ(env.dir.read("OPEN.BAB"), twelve);
        EXPECT_EQ(env.dir.read("X.BAB"), old);
        EXPECT_FALSE(fs::exists(env.dir / "NEWB.BAB"));
        EXPECT_FALSE(fs::is_symlink(env.dir / "OPEN.BAB"));
        EXPECT_TRUE(fs::is_symlink(env.dir / temp) ||
                    fs::exists(env.dir / temp));  // left as it was
        EXPECT_EQ(k.patients.count(), 12);
        EXPECT_TRUE(k.patients.isOpen());
        EXPECT_EQ(env.term.keysLeft(), 0u);
        fs::remove_all(env.dir / temp);
      }
    }
  }
  fs::remove(victim);
}

TEST_F(SaveTest, ATempLeftByAFailedSaveIsReplacedByAFileOfItsOwn) {
  namespace fs = std::filesystem;
  env.dir.write("TEMP", patientFile(40, "STALE"));
  ::chmod((env.dir / "TEMP").c_str(), 0444);  // not even writable
  select({4, 1});
  save("NEWB<ret>");
  EXPECT_EQ(env.dir.read("NEWB.BAB"), expected({4, 1}));
  EXPECT_FALSE(fs::exists(env.dir / "TEMP"));
}

TEST_F(SaveTest, ASaveWhileAnotherIsUnderWayNamesTempAsTheFileInUse) {
  // Another session's save holds TEMP: the message names TEMP, not the new
  // file the user typed, which does not exist.
  FileSystem other{DriveMap(env.dir.path())};
  RecordFile held = other.openRecords("TEMP", true);
  select({3});
  save("NEWB<ret><ret>");
  EXPECT_TRUE(test::shows(env, "FILE 'TEMP' IS CURRENTLY OPEN")) << env.dump();
  EXPECT_FALSE(std::filesystem::exists(env.dir / "NEWB.BAB"));
  EXPECT_TRUE(held.isOpen());
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

TEST_F(SaveTest, NoOtherSessionGetsTheFileWhileASaveReplacesIt) {
  // A second session (its own FileSystem, as another program would be)
  // tries to open the file at each step of the replacement the seam stops
  // in: before the rename the old file is still locked, after it the new
  // one already is. Either way the other session is refused; it never
  // holds an inode the save removes from the name.
  using Op = FaultSeam::Op;
  FileSystem other{DriveMap(env.dir.path())};
  std::vector<std::string> seen;
  env.seam.fail = [&](Op o, const std::string& name) {
    if (o == Op::Rename || (o == Op::Sync && name == "OPEN.BAB")) {
      const int refused =
          test::failureOf([&] { RecordFile f = other.openRecords("OPEN.BAB", false); });
      seen.push_back(std::to_string(int(o)) + ":" + std::to_string(refused));
    }
    return 0;
  };
  select({5, 6});
  save("OPEN<ret>Y<ret>");
  env.seam.fail = nullptr;
  ASSERT_GE(seen.size(), 2u);
  for (const std::string& s : seen) EXPECT_TRUE(s.ends_with(":55")) << s;
  EXPECT_EQ(env.dir.read("OPEN.BAB"), expected({5, 6}));
  EXPECT_EQ(k.patients.count(), 2);
  EXPECT_EQ(test::failureOf([&] { RecordFile f = other.openRecords("OPEN.BAB", false); }),
            kFileAlreadyOpen);
}

}  // namespace
}  // namespace kv
