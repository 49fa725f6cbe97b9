#pragma once
// A lock file at a fixed name, held by one session at a time: the guard of
// a read-modify-write of a file that is replaced by renames (a lock on the
// file itself would be lost with the inode the rename replaces), and of
// appends to a folder's shared files from several sessions.
//
//   // KV-TOOL storing a change to KELVIDA.DTA:
//   LockFile lock = LockFile::acquire(dir / "KELVIDA.LCK", "KELVIDA.LCK");
//   Config now = readConfig(...);      // read under the lock
//   change(now);                       // change only that copy
//   fs.writeAtomic("KELVIDA.DTA", bytes(now));
//   // the lock goes with `lock`
//
// The lock file is opened with O_CREAT|O_NOFOLLOW|O_NONBLOCK (own_files.h):
// a link, FIFO or device planted at its name is refused (kNotPlainFile),
// nothing is written to it. It is never written, truncated or removed, so
// every session locks the same inode; after locking, the name is checked to
// still lead to the locked inode (someone may have removed it), and the
// file opened again when it does not. The lock is an exclusive flock, held
// until release() or destruction; it goes with the process, so a crash or
// a kill leaves nothing held.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/fault_seam.h"
#include "platform/own_files.h"

namespace kv {

class LockFile {
 public:
  // The name of the data directory's lock file, beside KELVIDA.DTA.
  static constexpr const char* kName = "KELVIDA.LCK";
  // How long a session waits for another one's short read-modify-write.
  static constexpr std::chrono::milliseconds kDefaultWait{5000};

  LockFile() = default;  // holds nothing
  LockFile(LockFile&&) noexcept = default;
  LockFile& operator=(LockFile&&) noexcept = default;

  // Locks `path`, creating the lock file when missing, waiting at most
  // `wait` for another holder (zero: a single try). Failure 55 naming
  // `dos_name` when the other holder keeps it longer; kNotPlainFile for a
  // link, FIFO, device or folder at the name; the errno failures otherwise
  // (70 where the lock file cannot be made). The seam is asked (Op::Open,
  // `dos_name`) first.
  static LockFile acquire(const std::filesystem::path& path, const std::string& dos_name,
                          std::chrono::milliseconds wait = kDefaultWait,
                          const FaultSeam* seam = nullptr);
  // One try: nothing when another session holds the lock.
  static std::optional<LockFile> tryAcquire(const std::filesystem::path& path,
                                            const std::string& dos_name,
                                            const FaultSeam* seam = nullptr);

  bool held() const { return fd_.isOpen(); }
  // Gives the lock up; no-op when nothing is held. Never throws.
  void release() noexcept { fd_.reset(); }

 private:
  explicit LockFile(OwnedFd fd) : fd_(std::move(fd)) {}
  OwnedFd fd_;
};

}  // namespace kv
