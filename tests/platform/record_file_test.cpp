/*
 * Reads and writes files of 128-byte records in a temporary folder and checks the bytes on disk as
 * well as the answers. A FileSystem maps DOS names to host files and hands out RecordFile objects,
 * whose records are numbered from 1. Failures arrive as DOS error numbers, which failureOf catches
 * for comparison. An open RecordFile holds its file against other openers until it is closed, and
 * the last two tests check this within one process and between two.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dosfs.h"
#include "platform/host_files.h"
#include "support/temp_dir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::failureOf;
using test::readHost;
using test::TempDir;
using test::writeHost;
using Record = RecordFile::Record;

// A record of one repeated byte, so that a whole record can be compared at once.
Record filled(uint8_t b) {
  Record r;
  r.fill(b);
  return r;
}

TEST(RecordFile, CountsWholeRecordsAndReadsBeyondTheEndAsZeros) {
  TempDir t{false};
  // 300 bytes make two whole records and 44 bytes over, hence a count of 2.
  writeHost(t.path() / "P.BAB",
            std::string(128, 'a') + std::string(128, 'b') + std::string(44, 'c'));
  FileSystem fsys{DriveMap(t.path())};
  // The lower-case name finds P.BAB on the host.
  RecordFile f = fsys.openRecords("p.bab", false);
  EXPECT_EQ(f.recordCount(), 2);
  Record r;
  EXPECT_TRUE(f.read(2, r));
  EXPECT_EQ(r, filled('b'));
  // Filled with 0xFF first, so the zeros checked below must come from read and cannot be left
  // over.
  r.fill(0xFF);
  EXPECT_FALSE(f.read(3, r));  // the short tail is no record
  EXPECT_EQ(r, filled(0));
  r.fill(0xFF);
  EXPECT_FALSE(f.read(150, r));
  EXPECT_EQ(r, filled(0));
  EXPECT_EQ(failureOf([&] { f.read(0, r); }), kBadRecordNumber);
}

TEST(RecordFile, WritesLandInPlaceAndAppend) {
  TempDir t{false};
  writeHost(t.path() / "P.BAB", std::string(128, 'a') + std::string(44, 'c'));
  FileSystem fsys{DriveMap(t.path())};
  RecordFile f = fsys.openRecords("P.BAB", false);
  // Record 2 starts at byte 128, where the tail lies, and the file grows from 172 to 256 bytes.
  f.write(2, filled('x'));  // count + 1: appends over the short tail
  EXPECT_EQ(f.recordCount(), 2);
  f.write(1, filled('y'));
  EXPECT_EQ(readHost(t.path() / "P.BAB"), std::string(128, 'y') + std::string(128, 'x'));
  // Writing record 4 when there are two leaves a gap at record 3. It lies within the count, so
  // read returns true for it and gives zeros.
  f.write(4, filled('z'));
  EXPECT_EQ(f.recordCount(), 4);
  Record r;
  EXPECT_TRUE(f.read(3, r));
  EXPECT_EQ(r, filled(0));
  // The size is given in records, not bytes.
  f.resize(1);
  EXPECT_EQ(f.recordCount(), 1);
  f.resize(0);
  EXPECT_EQ(fs::file_size(t.path() / "P.BAB"), 0u);
  EXPECT_EQ(failureOf([&] { f.write(0, r); }), kBadRecordNumber);
}

TEST(RecordFile, OpeningAndCreating) {
  TempDir t{false};
  // Set before any file is created, because the mode check below depends on it.
  test::ScopedUmask umask(027);
  FileSystem fsys{DriveMap(t.path())};
  EXPECT_EQ(failureOf([&] { fsys.openRecords("NONE.BAB", false); }), kFileNotFound);
  // A missing folder is a different error from a missing file, and permission to create does not
  // extend to folders.
  EXPECT_EQ(failureOf([&] { fsys.openRecords("C:\\NODIR\\X.BAB", true); }), kPathNotFound);
  EXPECT_FALSE(fs::exists(t.path() / "NONE.BAB"));

  RecordFile f = fsys.openRecords("new.bab", true);
  EXPECT_TRUE(f.isOpen());
  // The object keeps the name as it was typed, while the host file is created in upper case.
  EXPECT_EQ(f.dosName(), "new.bab");
  EXPECT_EQ(f.recordCount(), 0);
  EXPECT_EQ(test::hostMode(t.path() / "NEW.BAB").mode, 0640u);  // 0660 less the umask
  f.write(1, filled(1));
  f.close();
  EXPECT_FALSE(f.isOpen());
  EXPECT_EQ(failureOf([&] { f.recordCount(); }), kPathFileAccess);

  RecordFile again = fsys.openRecords("NEW.BAB", true);  // existing: kept as it is
  EXPECT_EQ(again.recordCount(), 1);
}

TEST(RecordFile, FailedWriteThroughTheSeamLeavesTheFile) {
  TempDir t{false};
  writeHost(t.path() / "P.BAB", std::string(128, 'a'));
  int writes = 0;
  FaultSeam seam;
  seam.fail = [&](FaultSeam::Op op, const std::string& name) {
    EXPECT_EQ(name, "P.BAB");
    // The && counts write operations only: the first passes, the second gets kDiskFull, and other
    // operations go through.
    return op == FaultSeam::Op::Write && ++writes == 2 ? kDiskFull : 0;
  };
  FileSystem fsys(DriveMap(t.path()), &seam);
  RecordFile f = fsys.openRecords("P.BAB", false);
  f.write(1, filled('b'));
  EXPECT_EQ(failureOf([&] { f.write(2, filled('c')); }), kDiskFull);
  // The refused append leaves neither a partial record nor a change to the first one.
  EXPECT_EQ(readHost(t.path() / "P.BAB"), std::string(128, 'b'));
}

TEST(RecordFile, ASecondOpenerInThisProgramIsRefused) {
  TempDir t{false};
  writeHost(t.path() / "P.BAB", std::string(128, 'a'));
  FileSystem fsys{DriveMap(t.path())};
  RecordFile f = fsys.openRecords("P.BAB", false);
  EXPECT_EQ(failureOf([&] { fsys.openRecords("p.bab", false); }), kFileAlreadyOpen);
  // A lock held by this program does not count as another's, though a second open is refused.
  EXPECT_FALSE(fsys.isLockedByOther("P.BAB"));
  EXPECT_EQ(failureOf([&] { fsys.remove("P.BAB"); }), kFileAlreadyOpen);
  EXPECT_EQ(failureOf([&] { fsys.rename("P.BAB", "Q.BAB"); }), kFileAlreadyOpen);
  writeHost(t.path() / "TEMP", "t");
  // An open file is protected as the target of a rename too, not only as its source.
  EXPECT_EQ(failureOf([&] { fsys.rename("TEMP", "P.BAB"); }), kFileAlreadyOpen);
  fsys.writeAtomic("P.BAB", std::string(128, 'n'));  // saving over the own open file
  Record r;
  ASSERT_TRUE(f.read(1, r));
  EXPECT_EQ(r, filled('a'));  // the open file still reads the old contents

  // Moving hands over the open file, and the source is left closed.
  RecordFile moved = std::move(f);
  EXPECT_FALSE(f.isOpen());
  EXPECT_TRUE(moved.isOpen());
  // Assigning an empty object gives up the hold on the file. Without this the next open would fail
  // with kFileAlreadyOpen.
  moved = RecordFile();  // closes
  RecordFile reopened = fsys.openRecords("P.BAB", false);
  ASSERT_TRUE(reopened.read(1, r));
  EXPECT_EQ(r, filled('n'));
  reopened.close();
  fsys.remove("P.BAB");
  EXPECT_FALSE(fs::exists(t.path() / "P.BAB"));
}

TEST(RecordFile, AnotherProgramHoldingTheFileIsRefused) {
  TempDir t{false};
  writeHost(t.path() / "P.BAB", std::string(128, 'a'));
  // `ready` carries the child's report to the parent, and `release` tells the child to end.
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child closes its own copy of the writing end of `release`; otherwise its read would never
  // see end of file, and the parent would wait forever.
  if (child == 0) {
    ::close(release[1]);
    ::close(ready[0]);
    int fd = ::open((t.path() / "P.BAB").c_str(), O_RDWR);
    // LOCK_NB makes a failed lock return at once, so the child reports 'n' and does not hang.
    bool ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    char c = ok ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(release[0], &c, 1);
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char c = 0;
  // Blocks until the child has reported, so the checks below cannot run before the lock is held.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  FileSystem fsys{DriveMap(t.path())};
  EXPECT_TRUE(fsys.isLockedByOther("P.BAB"));
  EXPECT_EQ(failureOf([&] { fsys.openRecords("P.BAB", false); }), kFileAlreadyOpen);
  EXPECT_EQ(failureOf([&] { fsys.writeAtomic("P.BAB", "x"); }), kFileAlreadyOpen);
  EXPECT_EQ(failureOf([&] { fsys.remove("P.BAB"); }), kFileAlreadyOpen);
  // The refused writeAtomic and remove left the contents alone.
  EXPECT_EQ(readHost(t.path() / "P.BAB"), std::string(128, 'a'));

  ::close(release[1]);
  // Closing `release` ends the child's read. Its exit drops the lock, and waiting for that exit
  // makes sure the lock is gone before the file is tried again.
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_FALSE(fsys.isLockedByOther("P.BAB"));
  EXPECT_EQ(fsys.openRecords("P.BAB", false).recordCount(), 1);
  ::close(ready[0]);
}

}  // namespace
}  // namespace kv
