/*
 * Runs the DOS-style file layer against real temporary host directories: resolving names, wildcard
 * listings, failure numbers, atomic replacement, write protection and the removal of leftover
 * temporaries. The file tests map a TempDir as a drive through DriveMap and act through
 * FileSystem, then often inspect the host directory directly, so the layer's own view of its files
 * is not the sole evidence. Failures are compared as numbers through failureOf, which gives 0 when
 * nothing was thrown. Host errors that are hard to provoke come from a FaultSeam, whose callback
 * receives the operation and the DOS name and returns the failure to raise, or 0 to let the step
 * go ahead.
 */
#include "platform/dosfs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/errno_map.h"
#include "platform/host_files.h"
#include "support/temp_dir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::failureOf;
using test::readHost;
using test::TempDir;
using test::writeHost;

// Sorted, because directory_iterator promises no order and the tests compare whole lists. Hidden
// names are included, so a temporary left behind by a write shows up as an extra entry.
// Subdirectories are listed but not entered.
std::vector<std::string> hostEntries(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// A name without a drive and one with C: both land in the first directory, and "C:DATA\X.BAB"
// without the leading backslash resolves from the drive's root too. None of these entries exist on
// the host, so the expected paths show the upper-case form given to new names. A trailing dot is
// dropped, and a trailing backslash yields the directory itself.
TEST(DosNames, AcceptedNamesResolveBelowTheirDrive) {
  TempDir t{false};
  TempDir other{false};
  DriveMap map(t.path());
  // The drive letter may be given in lower case: the table reaches this directory as both "B:" and
  // "b:".
  ASSERT_TRUE(map.addOption("b=" + other.path().string()));
  FileSystem fsys(map);
  struct Case {
    std::string dos;
    fs::path host;
  } cases[] = {
      {"X.BAB", t.path() / "X.BAB"},
      {"x.bab", t.path() / "X.BAB"},
      {"KELVIDA.DTA", t.path() / "KELVIDA.DTA"},
      {"C:\\DATA\\X.BAB", t.path() / "DATA" / "X.BAB"},
      {"C:DATA\\X.BAB", t.path() / "DATA" / "X.BAB"},
      {"C:\\DATA\\TEMP", t.path() / "DATA" / "TEMP"},
      {"C:\\DATA\\", t.path() / "DATA"},
      {"B:X.BAB", other.path() / "X.BAB"},
      {"b:\\x.aba", other.path() / "X.ABA"},
      {"X.", t.path() / "X"},
      {"A!#$%&'(.)-@", t.path() / "A!#$%&'(.)-@"},
      {"^_`{}~09.Z", t.path() / "^_`{}~09.Z"},
      {"ABCDEFGH.IJK", t.path() / "ABCDEFGH.IJK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos);
    EXPECT_EQ(fsys.resolve(c.dos), c.host);
  }
}

TEST(DosNames, RefusedNamesNeverReachTheHost) {
  TempDir t{false};
  fs::create_directory(t.path() / "SUB");
  // The drive's root lies one level down, so a name that climbed out with "..\" would leave its
  // file in t, where the check after the loop sees it.
  FileSystem fsys(DriveMap(t.path() / "SUB"));
  // The two names holding a NUL need an explicit length: built from the bare literal they would
  // end at the NUL and become "X.BAB" and "X", which are valid names.
  const std::string refused[] = {
      "..\\..\\X.BAB",
      "..\\X.BAB",
      "C:\\DATA\\..\\X.BAB",
      ".\\X.BAB",
      "..",
      ".",
      "A/B",
      "C:/etc/X",
      std::string("X.BAB\0", 6),
      std::string("X\0Y.BAB", 7),
      "TOOLONGNAME.BAB",
      "ABCDEFGHI",
      "A.BABX",
      "A.B.C",
      ".BAB",
      "",
      "C:\\DATA\\\\X.BAB",
      "A B.BAB",
      "A*.BAB",
      "A?.BAB",
      "A+B.BAB",
      "A,B",
      "A;B",
      "A[B]",
      "A\"B",
      "A<B",
      "A|B",
      "\xC4.BAB",
      "1:X.BAB",
      "C:X:Y",
      "CC:X.BAB",
      "\\\\",
  };
  for (const std::string& name : refused) {
    SCOPED_TRACE(name);
    EXPECT_EQ(failureOf([&] { fsys.resolve(name); }), kBadFileName);
    EXPECT_EQ(failureOf([&] { fsys.writeAtomic(name, "x"); }), kBadFileName);
  }
  // Both levels are checked: nothing was written inside the drive, and nothing beside it.
  EXPECT_TRUE(fs::is_empty(t.path() / "SUB"));
  EXPECT_EQ(hostEntries(t.path()), std::vector<std::string>{"SUB"});
}

// The limits are eight characters before the dot and three after it: ABCDEFGH.ABC just fits, and
// one more character on either side is refused.
TEST(DosNames, ComponentRules) {
  EXPECT_TRUE(isValidDosComponent("X"));
  EXPECT_TRUE(isValidDosComponent("ABCDEFGH.ABC"));
  EXPECT_FALSE(isValidDosComponent("ABCDEFGHI.ABC"));
  EXPECT_FALSE(isValidDosComponent("A.ABCD"));
  EXPECT_FALSE(isValidDosComponent("A*"));
  EXPECT_FALSE(isValidDosComponent(""));
}

TEST(DosNames, LookupIsCaseInsensitiveAndNewNamesAreUpperCase) {
  TempDir t{false};
  fs::create_directory(t.path() / "data");
  writeHost(t.path() / "data" / "Smith.bab", "old");
  FileSystem fsys{DriveMap(t.path())};

  EXPECT_EQ(fsys.resolve("C:\\DATA\\SMITH.BAB"), t.path() / "data" / "Smith.bab");
  EXPECT_TRUE(fsys.exists("C:\\DATA\\SMITH.BAB"));
  EXPECT_EQ(fsys.readAll("c:\\Data\\smith.BAB"), "old");

  // The existing directory is found as "data" and keeps its case, while the new file's own name is
  // stored in upper case.
  fsys.writeAtomic("C:\\DATA\\jones.bab", "new");
  EXPECT_EQ(readHost(t.path() / "data" / "JONES.BAB"), "new");

  // Saving over itself: TEMP lands on the name the lookup found.
  fsys.writeAtomic("C:\\DATA\\TEMP", "replaced");
  fsys.rename("C:\\DATA\\TEMP", "C:\\DATA\\SMITH.BAB");
  // Two entries prove that TEMP is gone and that no SMITH.BAB was created beside Smith.bab.
  EXPECT_EQ(hostEntries(t.path() / "data"), (std::vector<std::string>{"JONES.BAB", "Smith.bab"}));
  EXPECT_EQ(readHost(t.path() / "data" / "Smith.bab"), "replaced");
}

// Needs a host file system that tells case apart, since both files must exist side by side. The
// request is in lower case, yet the upper-case file is read, because the name is compared in its
// DOS form. The listing folds the pair into one entry.
TEST(DosNames, ExactCaseWinsWhenSeveralHostNamesMatch) {
  TempDir t{false};
  writeHost(t.path() / "x.bab", "lower");
  writeHost(t.path() / "X.BAB", "upper");
  FileSystem fsys{DriveMap(t.path())};
  EXPECT_EQ(fsys.readAll("x.bab"), "upper");
  EXPECT_EQ(fsys.list("*.*"), std::vector<std::string>{"X.BAB"});
}

TEST(DosListing, MatchesDosWildcards) {
  TempDir t{false};
  for (const char* n : {"a.bab", "B.BAB", "c.aba", "LONGNAME1.BAB", "NOEXT", "AB.BA", "x y.bab"})
    writeHost(t.path() / n, "");
  // A folder whose name fits the pattern must stay out of the listings, as must LONGNAME1.BAB with
  // its nine characters and "x y.bab" with its space, which are not DOS names.
  fs::create_directory(t.path() / "D.BAB");
  FileSystem fsys{DriveMap(t.path())};
  using V = std::vector<std::string>;
  EXPECT_EQ(fsys.list("*.BAB"), (V{"A.BAB", "B.BAB"}));
  EXPECT_EQ(fsys.list("c:\\*.bab"), (V{"A.BAB", "B.BAB"}));
  EXPECT_EQ(fsys.list("*.*"), (V{"A.BAB", "AB.BA", "B.BAB", "C.ABA", "NOEXT"}));
  EXPECT_EQ(fsys.list("C:\\"), fsys.list("*.*"));
  // A pattern without a dot asks for an empty extension, so it matches NOEXT alone, unlike "*.*".
  EXPECT_EQ(fsys.list("*"), (V{"NOEXT"}));
  EXPECT_EQ(fsys.list("?.BAB"), (V{"A.BAB", "B.BAB"}));
  EXPECT_EQ(fsys.list("??.*"), (V{"A.BAB", "AB.BA", "B.BAB", "C.ABA"}));
  EXPECT_EQ(fsys.list("*.BA"), (V{"AB.BA"}));
  EXPECT_EQ(fsys.list("A*.B?B"), (V{"A.BAB"}));
  EXPECT_EQ(fsys.list("B.BAB"), (V{"B.BAB"}));
  EXPECT_EQ(fsys.list("*.SUM"), V{});
  // A missing directory is a failure, whereas a pattern that matches nothing in an existing one
  // gives an empty list.
  EXPECT_EQ(failureOf([&] { fsys.list("C:\\NODIR\\*.BAB"); }), kPathNotFound);
  EXPECT_EQ(failureOf([&] { fsys.list("..\\*.BAB"); }), kBadFileName);
}

TEST(DosListing, ScreenLinesHoldFiveNames) {
  EXPECT_EQ(listingName("X.BAB"), "X       .BAB");
  EXPECT_EQ(listingName("NOEXT"), "NOEXT   .   ");
  auto lines = listingLines({"A.BAB", "B.BAB", "C.BAB", "D.BAB", "E.BAB", "F.BAB"});
  ASSERT_EQ(lines.size(), 2u);
  // Each name is padded to 8 + 1 + 3 = 12 columns and four blanks stand between names: 60 + 16 =
  // 76 characters for a full line. The last name on a line has no blanks after it.
  EXPECT_EQ(lines[0].size(), 5 * 12 + 4 * 4u);
  EXPECT_EQ(lines[0].substr(0, 16), "A       .BAB    ");
  EXPECT_EQ(lines[1], "F       .BAB");
  EXPECT_TRUE(listingLines({}).empty());
}

TEST(DosFiles, MissingFilesAndPaths) {
  TempDir t{false};
  // A directory with a valid file name: exists reports no such file, while reading it or opening
  // it for records fails with a path/file access error.
  fs::create_directory(t.path() / "DIR.X");
  FileSystem fsys{DriveMap(t.path())};
  EXPECT_FALSE(fsys.exists("NONE.BAB"));
  EXPECT_FALSE(fsys.exists("DIR.X"));
  // Even exists throws when the directory is missing; it returns false only where the directory
  // could be searched.
  EXPECT_EQ(failureOf([&] { fsys.exists("C:\\NODIR\\X.BAB"); }), kPathNotFound);
  EXPECT_EQ(failureOf([&] { fsys.readAll("NONE.BAB"); }), kFileNotFound);
  EXPECT_EQ(failureOf([&] { fsys.readAll("C:\\NODIR\\X.BAB"); }), kPathNotFound);
  EXPECT_EQ(failureOf([&] { fsys.readAll("DIR.X"); }), kPathFileAccess);
  EXPECT_EQ(failureOf([&] { fsys.remove("NONE.BAB"); }), kFileNotFound);
  EXPECT_EQ(failureOf([&] { fsys.rename("NONE.BAB", "B.BAB"); }), kFileNotFound);
  EXPECT_EQ(failureOf([&] { fsys.writeAtomic("C:\\NODIR\\X.BAB", "x"); }), kPathNotFound);
  EXPECT_EQ(failureOf([&] { fsys.openRecords("DIR.X", true); }), kPathFileAccess);
  EXPECT_GT(fsys.freeBytes("*.*"), 0u);
  EXPECT_EQ(failureOf([&] { fsys.freeBytes("C:\\NODIR\\"); }), kPathNotFound);

  writeHost(t.path() / "gone.bab", "x");
  fsys.remove("GONE.BAB");
  EXPECT_FALSE(fs::exists(t.path() / "gone.bab"));
}

// ENOENT stands in the table twice, because the host error alone cannot tell a missing file from a
// missing directory; path_missing settles it. Each row goes through both the function that returns
// the number and the one that throws it, so the two cannot drift apart.
TEST(ErrnoMap, OneTableForEveryHostError) {
  struct Case {
    int err;
    bool path_missing;
    int number;
  } cases[] = {
      {ENOENT, false, 53}, {ENOENT, true, 76},       {ENOTDIR, false, 76},
      {ENOSPC, false, 61}, {EDQUOT, false, 61},      {EROFS, false, 70},
      {EACCES, false, 70}, {EPERM, false, 70},       {EBADF, false, 70},
      {EMFILE, false, 67}, {ENFILE, false, 67},      {ENAMETOOLONG, false, 64},
      {EINVAL, false, 64}, {EIO, false, 71},         {ENOMEDIUM, false, 71},
      {EBUSY, false, 55},  {EWOULDBLOCK, false, 55}, {EISDIR, false, 75},
      {EXDEV, false, 75},  {EEXIST, false, 58},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    EXPECT_EQ(failureForErrno(c.err, c.path_missing), c.number);
    EXPECT_EQ(failureOf([&] { throwErrno(c.err, "X.BAB", c.path_missing); }), c.number);
  }
}

TEST(AtomicWrite, AnyFailedStepKeepsTheOldFileAndLeavesNoTemporary) {
  using Op = FaultSeam::Op;
  for (Op failing : {Op::Create, Op::Write, Op::Sync, Op::Rename}) {
    SCOPED_TRACE(int(failing));
    TempDir t{false};
    writeHost(t.path() / "KELVIDA.DTA", "old contents");
    FaultSeam seam;
    // Only the chosen step fails, so those before it really run and may already have made a
    // temporary. The entry list below proves that it was cleaned up.
    seam.fail = [&](Op op, const std::string&) { return op == failing ? kDiskFull : 0; };
    FileSystem fsys(DriveMap(t.path()), &seam);
    EXPECT_EQ(failureOf([&] { fsys.writeAtomic("KELVIDA.DTA", "new contents"); }), kDiskFull);
    EXPECT_EQ(readHost(t.path() / "KELVIDA.DTA"), "old contents");
    EXPECT_EQ(hostEntries(t.path()), std::vector<std::string>{"KELVIDA.DTA"});
  }
}

TEST(AtomicWrite, TheKthWriteFails) {
  TempDir t{false};
  int writes = 0;
  FaultSeam seam;
  seam.fail = [&](FaultSeam::Op op, const std::string&) {
    // The counter moves only for Write, thanks to the order of the && operands. Each of these
    // short saves asks once, so the second save fails, the third passes, and the count ends at 3.
    return op == FaultSeam::Op::Write && ++writes == 2 ? kPermissionDenied : 0;
  };
  FileSystem fsys(DriveMap(t.path()), &seam);
  fsys.writeAtomic("X.ASC", "first\r\n");
  EXPECT_EQ(failureOf([&] { fsys.writeAtomic("X.ASC", "second\r\n"); }), kPermissionDenied);
  EXPECT_EQ(fsys.readAll("X.ASC"), "first\r\n");
  fsys.writeAtomic("X.ASC", "third\r\n");
  EXPECT_EQ(fsys.readAll("X.ASC"), "third\r\n");
  EXPECT_EQ(writes, 3);
}

TEST(AtomicWrite, NewFilesAreForOwnerAndGroupAndReplacedFilesKeepModeAndGroup) {
  // New files: rw for owner and group less the umask, never more.
  for (auto [mask, mode] :
       {std::pair<mode_t, mode_t>{022, 0640}, {007, 0660}, {0, 0660}, {077, 0600}}) {
    SCOPED_TRACE(mask);
    TempDir t{false};
    // The expected mode is 0660 with the mask's bits removed: mask 022 gives 0640, mask 077 gives
    // 0600. With mask 0 the result is still 0660, so others get no access.
    test::ScopedUmask umask(mask);
    FileSystem fsys{DriveMap(t.path())};
    // The NUL in the middle shows that contents are written by length, not up to a terminator.
    fsys.writeAtomic("NEW.SUM", std::string("a\0b", 3));
    EXPECT_EQ(readHost(t.path() / "NEW.SUM"), std::string("a\0b", 3));
    EXPECT_EQ(test::hostMode(t.path() / "NEW.SUM").mode, mode);
    RecordFile f = fsys.openRecords("NEW.BAB", true);
    EXPECT_EQ(test::hostMode(t.path() / "NEW.BAB").mode, mode);
  }
  // A replaced file keeps the mode and group it had, whatever the umask.
  TempDir t{false};
  // This mask would give a new file 0600, so finding 0664 afterwards means the mode was carried
  // over from the old file.
  test::ScopedUmask umask(077);
  FileSystem fsys{DriveMap(t.path())};
  const fs::path shared = t.path() / "SHARED.TXT";
  writeHost(shared, "x");
  ::chmod(shared.c_str(), 0664);
  const std::optional<gid_t> group = test::otherGroup();
  if (group) {
    // An owner of -1 leaves the owner unchanged and sets the group alone. Where otherGroup offers
    // none, the group comparison below still runs, with the file's original group.
    ASSERT_EQ(::chown(shared.c_str(), uid_t(-1), *group), 0);
  }
  const test::HostMode before = test::hostMode(shared);
  fsys.writeAtomic("SHARED.TXT", "");
  EXPECT_EQ(test::hostMode(shared).mode, 0664u);
  EXPECT_EQ(test::hostMode(shared).group, before.group);
  EXPECT_EQ(fs::file_size(shared), 0u);
  // So does one that a rename replaces (a save through a copy).
  writeHost(t.path() / "COPY.TXT", "y");
  // A plain host rename would bring the mode and group of COPY.TXT along, so the layer has to
  // apply those of the file being replaced.
  fsys.rename("COPY.TXT", "SHARED.TXT");
  EXPECT_EQ(readHost(shared), "y");
  EXPECT_EQ(test::hostMode(shared).mode, 0664u);
  EXPECT_EQ(test::hostMode(shared).group, before.group);
}

TEST(WriteProtection, AProtectedFileIsNeverReplaced) {
  // Replacing needs only write access to the directory; the file's own
  // protection is what refuses. A file without write bits is protected for
  // root too; the host's own refusal (another user's file) comes through
  // the seam, as the tests run as root.
  using Op = FaultSeam::Op;
  struct Case {
    const char* what;
    mode_t mode;
    bool seam_refuses;
  } cases[] = {{"read-only file", 0444, false},
               {"read-only for its owner only", 0400, false},
               {"host denies write access", 0644, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir t{false};
    const fs::path target = t.path() / "X.BAB";
    writeHost(target, "kept");
    writeHost(t.path() / "COPY.BAB", "new");
    ::chmod(target.c_str(), c.mode);
    FaultSeam seam;
    seam.fail = [&](Op op, const std::string& name) {
      // Refusing only the Access question for X.BAB leaves COPY.BAB replaceable, which the last
      // check of the loop relies on.
      return c.seam_refuses && op == Op::Access && name == "X.BAB" ? kPermissionDenied : 0;
    };
    FileSystem fsys(DriveMap(t.path()), &seam);
    EXPECT_EQ(failureOf([&] { fsys.checkReplaceable("X.BAB"); }), kPermissionDenied);
    EXPECT_EQ(failureOf([&] { fsys.writeAtomic("X.BAB", "overwritten"); }), kPermissionDenied);
    EXPECT_EQ(failureOf([&] { fsys.rename("COPY.BAB", "X.BAB"); }), kPermissionDenied);
    EXPECT_EQ(readHost(target), "kept");
    EXPECT_EQ(test::hostMode(target).mode, c.mode);
    // The refused rename must leave its source in place, and the refused write no temporary.
    EXPECT_EQ(hostEntries(t.path()), (std::vector<std::string>{"COPY.BAB", "X.BAB"}));
    // A missing file and a writable one may be replaced.
    EXPECT_EQ(failureOf([&] { fsys.checkReplaceable("NEW.BAB"); }), 0);
    EXPECT_EQ(failureOf([&] { fsys.checkReplaceable("COPY.BAB"); }), 0);
  }
}

TEST(WriteProtection, ARecordFileWithoutWriteBitsOpensForReadingOnly) {
  TempDir t{false};
  writeHost(t.path() / "P.BAB", std::string(128, 'a'));
  ::chmod((t.path() / "P.BAB").c_str(), 0444);
  FileSystem fsys{DriveMap(t.path())};
  // Opening does not fail although the flag allows creating a file; the refusal comes later, at
  // write or resize. Callers that mean to change records must therefore expect it there.
  RecordFile f = fsys.openRecords("P.BAB", true);
  RecordFile::Record rec{};
  EXPECT_TRUE(f.read(1, rec));
  // Different contents, so a write that slipped through would show in the final comparison.
  rec.fill('b');
  EXPECT_EQ(failureOf([&] { f.write(1, rec); }), kPermissionDenied);
  EXPECT_EQ(failureOf([&] { f.resize(0); }), kPermissionDenied);
  EXPECT_EQ(readHost(t.path() / "P.BAB"), std::string(128, 'a'));
}

TEST(AtomicWrite, AFailedDirectorySyncIsReportedWithTheNewContentsInPlace) {
  TempDir t{false};
  writeHost(t.path() / "KELVIDA.DTA", "old");
  using Op = FaultSeam::Op;
  int syncs = 0;
  FaultSeam seam;
  seam.fail = [&](Op op, const std::string&) {
    // The first sync is for the file's contents before the rename, the second for the directory
    // after it. Failing the second means the new file already stands under its name, so a caller
    // must not take this error as a sign that the old contents survived.
    return op == Op::Sync && ++syncs == 2 ? kDiskNotReady : 0;
  };
  FileSystem fsys(DriveMap(t.path()), &seam);
  EXPECT_EQ(failureOf([&] { fsys.writeAtomic("KELVIDA.DTA", "new"); }), kDiskNotReady);
  EXPECT_EQ(readHost(t.path() / "KELVIDA.DTA"), "new");
  EXPECT_EQ(hostEntries(t.path()), std::vector<std::string>{"KELVIDA.DTA"});
}

// What a killed write left: its hidden copy goes once it is older than any
// write in progress can be; a younger one, other files and folders stay.
TEST(AtomicWrite, StaleTemporariesOfKilledWritesAreRemoved) {
  TempDir t{false};
  fs::create_directories(t.path() / "DATA");
  FileSystem fsys{DriveMap(t.path())};
  const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(2);
  for (const fs::path& p : {t.path() / ".kv-tmp-AAAAAA", t.path() / "DATA" / ".kv-tmp-BBBBBB",
                            t.path() / "X.BAB", t.path() / ".kv-tmp-NEWONE"}) {
    writeHost(p, "copy");
    // The time is set after writing, since writing would make the file young again. X.BAB is made
    // just as old, to show that age alone does not condemn a file.
    if (p.filename() != ".kv-tmp-NEWONE") fs::last_write_time(p, old_time);
  }
  fs::create_directories(t.path() / ".kv-tmp-FOLDER");
  fs::last_write_time(t.path() / ".kv-tmp-FOLDER", old_time);

  // An empty name means the root of the default drive. The search does not descend: the copy in
  // DATA is left for the next call, which also counts 1.
  EXPECT_EQ(fsys.removeStaleTemporaries("", kStaleTemporaryAge), 1);
  EXPECT_EQ(fsys.removeStaleTemporaries("C:\\DATA\\", kStaleTemporaryAge), 1);
  // A directory that does not exist counts as nothing to remove, not as a failure.
  EXPECT_EQ(fsys.removeStaleTemporaries("C:\\NOSUCH\\", kStaleTemporaryAge), 0);
  EXPECT_EQ(hostEntries(t.path()),
            (std::vector<std::string>{".kv-tmp-FOLDER", ".kv-tmp-NEWONE", "DATA", "X.BAB"}));
  EXPECT_TRUE(hostEntries(t.path() / "DATA").empty());
}

TEST(FaultSeam, EveryFileOperationAsksFirstWithItsDosName) {
  TempDir t{false};
  writeHost(t.path() / "A.BAB", "x");
  std::vector<std::pair<FaultSeam::Op, std::string>> asked;
  FaultSeam seam;
  seam.fail = [&](FaultSeam::Op op, const std::string& name) {
    asked.emplace_back(op, name);
    // Failing at the first question stops each operation there, so every call leaves exactly one
    // entry in the list.
    return kDiskNotReady;
  };
  FileSystem fsys(DriveMap(t.path()), &seam);
  using Op = FaultSeam::Op;
  EXPECT_EQ(failureOf([&] { fsys.exists("A.BAB"); }), kDiskNotReady);
  EXPECT_EQ(failureOf([&] { fsys.list("*.BAB"); }), kDiskNotReady);
  EXPECT_EQ(failureOf([&] { fsys.readAll("A.BAB"); }), kDiskNotReady);
  EXPECT_EQ(failureOf([&] { fsys.remove("A.BAB"); }), kDiskNotReady);
  EXPECT_EQ(failureOf([&] { fsys.rename("A.BAB", "B.BAB"); }), kDiskNotReady);
  EXPECT_EQ(failureOf([&] { fsys.openRecords("A.BAB", false); }), kDiskNotReady);
  EXPECT_EQ(failureOf([&] { fsys.openRecords("N.BAB", true); }), kDiskNotReady);
  using P = std::pair<Op, std::string>;
  // The order follows the calls above. A listing is asked about by its pattern and a rename by its
  // source name; openRecords asks for Open when the file exists and for Create when it is missing
  // and may be made.
  EXPECT_EQ(asked, (std::vector<P>{{Op::Exists, "A.BAB"},
                                   {Op::List, "*.BAB"},
                                   {Op::Open, "A.BAB"},
                                   {Op::Remove, "A.BAB"},
                                   {Op::Rename, "A.BAB"},
                                   {Op::Open, "A.BAB"},
                                   {Op::Create, "N.BAB"}}));
  // The question comes before any change on the host: A.BAB was neither removed nor renamed, and
  // N.BAB was not created.
  EXPECT_EQ(hostEntries(t.path()), std::vector<std::string>{"A.BAB"});
}

}  // namespace
}  // namespace kv
