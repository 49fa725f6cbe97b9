#include "platform/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <thread>

#include "base/failure.h"
#include "platform/errno_map.h"

namespace kv {

namespace {

// True when `path` still names the inode open as `fd`.
bool nameLeadsTo(const std::filesystem::path& path, int fd) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

[[noreturn]] void heldByOther(const std::string& dos_name) {
  Failure f(kFileAlreadyOpen, 0, "lock held by another session: " + dos_name);
  f.file = dos_name;
  throw f;
}

}  // namespace

std::optional<LockFile> LockFile::tryAcquire(const std::filesystem::path& path,
                                             const std::string& dos_name, const FaultSeam* seam) {
  askSeam(seam, FaultSeam::Op::Open, dos_name);
  // A lock file removed (and made again) between open and lock is not the
  // one the others lock: open it again, a few times at most.
  for (int attempt = 0; attempt < 8; ++attempt) {
    // Read-only: a colleague's lock file needs no write access to be locked.
    OwnedFd fd = openOwnName(path, O_RDONLY | O_CREAT, dos_name);
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return std::nullopt;
      throwErrno(errno, dos_name);
    }
    if (nameLeadsTo(path, fd.get())) return LockFile(std::move(fd));
  }
  heldByOther(dos_name);
}

LockFile LockFile::acquire(const std::filesystem::path& path, const std::string& dos_name,
                           std::chrono::milliseconds wait, const FaultSeam* seam) {
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (std::optional<LockFile> lock = tryAcquire(path, dos_name, seam)) return std::move(*lock);
    if (std::chrono::steady_clock::now() >= until) heldByOther(dos_name);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace kv
