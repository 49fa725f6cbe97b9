/*
 * Opens or creates regular files and hands each back in an OwnedFd, so a throw after the open
 * still closes the descriptor. openOwnName looks at the name before opening and at the descriptor
 * afterwards; createFreshFile relies on O_EXCL instead and draws a new name on a collision. Other
 * host errors leave through throwErrno.
 */
#include "platform/own_files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/failure.h"
#include "platform/errno_map.h"

namespace kv {

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
  // Without this test a self-move would close the descriptor and leave -1.
  if (this != &other) {
    reset();
    fd_ = other.release();
  }
  return *this;
}

int OwnedFd::release() noexcept { return std::exchange(fd_, -1); }

void OwnedFd::reset() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

mode_t ownFileMode() {
  // The umask can only be read by setting it, so it is put back at once; a mask of 022 gives 0640.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0660 & ~mask;
}

void refuseNotPlainFile(const std::string& dos_name) {
  Failure f(kNotPlainFile, 0, "not a plain file: " + dos_name);
  f.file = dos_name;
  throw f;
}

OwnedFd openOwnName(const std::filesystem::path& path, int flags, const std::string& dos_name) {
  struct stat st {};
  // Refused before it is opened: opening a device may already do something.
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) refuseNotPlainFile(dos_name);
  OwnedFd fd(::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0660));
  if (!fd.isOpen()) {
    const int err = errno;
    // ELOOP: a link; ENXIO: a FIFO nobody reads; EISDIR: a folder - each
    // put there since the look above.
    if (err == ELOOP || err == ENXIO || err == EISDIR) refuseNotPlainFile(dos_name);
    throwErrno(err, dos_name);
  }
  if (::fstat(fd.get(), &st) != 0) throwErrno(errno, dos_name);
  // Checks the opened file itself, so a device swapped in after the lstat is still refused.
  if (!S_ISREG(st.st_mode)) refuseNotPlainFile(dos_name);
  const int status = ::fcntl(fd.get(), F_GETFL);
  if (status < 0 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0)
    throwErrno(errno, dos_name);
  return fd;
}

FreshFile createFreshFile(const std::filesystem::path& dir, std::string_view prefix,
                          std::string_view suffix, const std::string& dos_name) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random))
      throwErrno(errno, dos_name);
    std::string name(prefix);
    // sizeof counts the closing NUL, hence the - 1: 62 letters, so byte 61 gives '9' and 62 wraps
    // to 'A'.
    for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    name += suffix;
    FreshFile out{OwnedFd(::open((dir / name).c_str(),
                                 O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0660)),
                  dir / name};
    if (out.fd.isOpen()) return out;
    // Only a taken name is worth another attempt; after 100 of them EEXIST itself is the failure.
    if (errno != EEXIST) throwErrno(errno, dos_name, errno == ENOENT);
  }
  throwErrno(EEXIST, dos_name);
}

}  // namespace kv
