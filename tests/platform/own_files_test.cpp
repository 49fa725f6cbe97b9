/*
 * Checks how the program opens files at names it picks itself, including its lock file. Various
 * things are planted at such a name, and the open must fail with kNotPlainFile and leave a link's
 * target alone; plain files must open, be created with a fixed mode, or get a fresh name. The lock
 * tests then take the lock directly through LockFile and by folder through FileSystem::lockFolder,
 * covering waiting, release and missing folders. Both groups share the table of planted things.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <thread>

#include "platform/dosfs.h"
#include "platform/host_files.h"
#include "platform/lock_file.h"
#include "platform/own_files.h"
#include "support/temp_dir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::failureOf;
using test::readHost;
using test::TempDir;
using test::writeHost;

// What can stand at a name the program picks, planted by someone else.
enum class Planted { LinkToFile, DanglingLink, Fifo, Folder, LinkToDevice };

// The text goes into the trace, so a failing check tells which planted thing it met.
struct PlantedCase {
  const char* what;
  Planted planted;
};

constexpr PlantedCase kPlanted[] = {
    {"a link to another file", Planted::LinkToFile},
    {"a link to a missing file", Planted::DanglingLink},
    {"a FIFO", Planted::Fifo},
    {"a folder", Planted::Folder},
    {"a link to /dev/zero", Planted::LinkToDevice},
};

// Plants `what` at dir/name; `victim` is the file a link leads to.
void plant(Planted what, const fs::path& at, const fs::path& victim) {
  // Only LinkToFile creates the victim; for DanglingLink it has to stay missing, since the tests
  // check afterwards that nobody created it.
  switch (what) {
    case Planted::LinkToFile:
      writeHost(victim, "notes\n");
      fs::create_symlink(victim, at);
      break;
    case Planted::DanglingLink: fs::create_symlink(victim, at); break;
    case Planted::Fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); break;
    case Planted::Folder: fs::create_directory(at); break;
    case Planted::LinkToDevice: fs::create_symlink("/dev/zero", at); break;
  }
}

TEST(OwnFiles, SomethingPlantedAtAPickedNameIsRefusedAndNothingWritten) {
  for (const PlantedCase& c : kPlanted) {
    // The ways a file may be asked for: read and write, append, and read only. All carry O_CREAT,
    // which on a dangling link would create the target if the link were followed. A plain blocking
    // open of the FIFO for reading or writing alone would hang waiting for the other end.
    for (int flags : {O_RDWR | O_CREAT, O_WRONLY | O_CREAT | O_APPEND, O_RDONLY | O_CREAT}) {
      SCOPED_TRACE(std::string(c.what) + " flags " + std::to_string(flags));
      TempDir t{false};
      const fs::path victim = t.path() / "victim";
      plant(c.planted, t.path() / "TEMP", victim);
      try {
        openOwnName(t.path() / "TEMP", flags, "C:\\TEMP");
        ADD_FAILURE() << "opened";
      } catch (const Failure& f) {
        EXPECT_EQ(f.number, kNotPlainFile);
        // The Failure carries the DOS name passed in, not the host path that was opened.
        EXPECT_EQ(f.file, "C:\\TEMP");
      }
      // The link's target is as it was: still there with its notes, or
      // still missing.
      if (c.planted == Planted::LinkToFile) {
        EXPECT_EQ(readHost(victim), "notes\n");
      }
      if (c.planted == Planted::DanglingLink) {
        EXPECT_FALSE(fs::exists(victim));
      }
    }
  }
}

TEST(OwnFiles, APlainFileIsOpenedOrCreatedWithTheProgramsMode) {
  TempDir t{false};
  // Fixes the umask so the mode below is predictable: creating with 0666 would give 0644 here, so
  // 0640 shows that other users get no access even under a common umask.
  test::ScopedUmask mask(022);
  OwnedFd made = openOwnName(t.path() / "TEMP", O_RDWR | O_CREAT, "TEMP");
  ASSERT_TRUE(made.isOpen());
  EXPECT_EQ(test::hostMode(t.path() / "TEMP").mode, mode_t(0640));
  ASSERT_EQ(::write(made.get(), "ab", 2), 2);  // O_NONBLOCK is off again
  EXPECT_EQ(::fcntl(made.get(), F_GETFL) & O_NONBLOCK, 0);
  made.reset();
  OwnedFd again = openOwnName(t.path() / "TEMP", O_RDONLY, "TEMP");
  // Larger than the two bytes written, so a result of 2 means the file holds exactly those.
  char buf[4] = {};
  EXPECT_EQ(::read(again.get(), buf, sizeof buf), 2);
  EXPECT_EQ(failureOf([&] { openOwnName(t.path() / "MISSING", O_RDONLY, "MISSING"); }),
            kFileNotFound);
}

TEST(OwnFiles, FreshFilesGetNamesOfTheirOwnAndNeverReuseOne) {
  TempDir t{false};
  std::set<fs::path> names;
  for (int i = 0; i < 20; ++i) {
    FreshFile f = createFreshFile(t.path(), ".kv-tmp-", ".part", "X");
    ASSERT_TRUE(f.fd.isOpen());
    const std::string name = f.path.filename().string();
    // Prefix of 8 characters, 6 picked ones and a suffix of 5, 19 in all.
    EXPECT_EQ(name.size(), 8u + 6u + 5u) << name;
    EXPECT_TRUE(name.starts_with(".kv-tmp-") && name.ends_with(".part")) << name;
    EXPECT_EQ(fs::file_size(f.path), 0u);
    // insert reports false for a path already in the set, so a repeated name fails here.
    EXPECT_TRUE(names.insert(f.path).second) << name;
  }
  // A missing folder is told apart from a missing file: kPathNotFound, not kFileNotFound.
  EXPECT_EQ(failureOf([&] { createFreshFile(t.path() / "gone", "x", "", "GONE\\X"); }),
            kPathNotFound);
}

TEST(LockFile, OneHolderAtATimeAndTheNextWaitsForTheFirst) {
  TempDir t{false};
  const fs::path at = t.path() / LockFile::kName;
  // A wait of zero means one attempt: the lock is free, so it is had at once.
  LockFile first = LockFile::acquire(at, "KELVIDA.LCK", std::chrono::milliseconds(0));
  ASSERT_TRUE(first.held());
  // flock locks belong to the open file: a second open in this process is
  // refused as another session's would be.
  EXPECT_FALSE(LockFile::tryAcquire(at, "KELVIDA.LCK").has_value());
  // While the first lock is held, acquire gives up after its 60 milliseconds and throws, whereas
  // tryAcquire above returns empty.
  try {
    LockFile::acquire(at, "KELVIDA.LCK", std::chrono::milliseconds(60));
    ADD_FAILURE() << "locked twice";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number, kFileAlreadyOpen);
    EXPECT_EQ(f.file, "KELVIDA.LCK");
  }
  // The thread uses first by reference, so this thread leaves it alone until the join. The 100
  // millisecond delay makes the acquire below wait, and its limit of 10 seconds leaves ample room
  // on a slow machine.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    first.release();
  });
  LockFile second = LockFile::acquire(at, "KELVIDA.LCK", std::chrono::seconds(10));
  releaser.join();
  EXPECT_TRUE(second.held());
  EXPECT_FALSE(first.held());
  EXPECT_EQ(fs::file_size(at), 0u);  // never written
}

TEST(LockFile, APlantedLinkOrFifoIsRefused) {
  for (const PlantedCase& c : kPlanted) {
    SCOPED_TRACE(c.what);
    TempDir t{false};
    plant(c.planted, t.path() / "KELVIDA.LCK", t.path() / "victim");
    // The empty folder name stands for the top of the mapped drive, which is where the thing was
    // planted.
    FileSystem fsys{DriveMap(t.path())};
    EXPECT_EQ(failureOf([&] { fsys.lockFolder("", std::chrono::milliseconds(0)); }), kNotPlainFile);
    if (c.planted == Planted::LinkToFile) {
      EXPECT_EQ(readHost(t.path() / "victim"), "notes\n");
    }
    if (c.planted == Planted::DanglingLink) {
      EXPECT_FALSE(fs::exists(t.path() / "victim"));
    }
  }
}

TEST(LockFile, TheFolderLockLiesInTheNamedFolder) {
  TempDir t{false};
  fs::create_directory(t.path() / "DATA");
  FileSystem fsys{DriveMap(t.path())};
  // Held to the end of the test, so the second try on DATA fails while the lock on the top folder,
  // a different file, is still free.
  LockFile lock = fsys.lockFolder("DATA\\");
  EXPECT_TRUE(fs::is_regular_file(t.path() / "DATA" / "KELVIDA.LCK"));
  EXPECT_EQ(failureOf([&] { fsys.lockFolder("DATA\\", std::chrono::milliseconds(0)); }),
            kFileAlreadyOpen);
  EXPECT_EQ(failureOf([&] { fsys.lockFolder("", std::chrono::milliseconds(0)); }), 0);
  EXPECT_EQ(failureOf([&] { fsys.lockFolder("NONE\\"); }), kPathNotFound);
}

}  // namespace
}  // namespace kv
