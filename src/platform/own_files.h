#pragma once
// Files under names the program picks itself: the temporary file of a save,
// the hidden copies of atomic writes, the individual files of a summary,
// spool jobs, logs, lock files. Such a file is made so that it cannot be a
// link or another user's file planted at the name: a fresh unpredictable
// name is created with O_CREAT|O_EXCL, and a fixed name is opened with
// O_NOFOLLOW|O_NONBLOCK and checked to be a regular file. A link, FIFO,
// device or folder found at such a name is refused with Failure
// kNotPlainFile naming it, and nothing is read from or written to it.
//
// Names the user typed (a patient file, a summary, an output file) are not
// for these helpers: they are read through a link, and a write that replaces
// one renames over the link (FileSystem::writeAtomic), never into its target.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/fault_seam.h"

namespace kv {

// An open descriptor, closed when it goes.
class OwnedFd {
 public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : fd_(fd) {}
  OwnedFd(OwnedFd&& other) noexcept : fd_(other.release()) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept;
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() { reset(); }

  int get() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  int release() noexcept;
  void reset() noexcept;

 private:
  int fd_ = -1;
};

// Mode of the program's new files: rw for owner and group, less the umask
// (patient data is never world-readable by default).
mode_t ownFileMode();

// Opens the file at `path`, a fixed name the program picked, never through
// a link: `flags` (O_RDONLY, O_RDWR, O_WRONLY, with O_APPEND or O_CREAT as
// wanted) plus O_NOFOLLOW|O_NONBLOCK|O_CLOEXEC, so that neither a link nor a
// FIFO is followed or waited on; O_NONBLOCK is cleared again once a regular
// file is open. New files get ownFileMode(). Failure kNotPlainFile (naming
// `dos_name`) for a link, FIFO, device, socket or folder at the name;
// the errno failures otherwise (53 when missing without O_CREAT).
OwnedFd openOwnName(const std::filesystem::path& path, int flags, const std::string& dos_name);

// A new empty file in `dir` under a fresh name `prefix` + six random
// characters + `suffix`, created with O_CREAT|O_EXCL|O_NOFOLLOW (so nothing
// that stood there, link or not, is ever opened) and ownFileMode(), open for
// reading and writing. `dos_name` names the failures. Another name is tried
// when one is taken.
struct FreshFile {
  OwnedFd fd;
  std::filesystem::path path;
};
FreshFile createFreshFile(const std::filesystem::path& dir, std::string_view prefix,
                          std::string_view suffix, const std::string& dos_name);

// Throws kNotPlainFile naming `dos_name`: what stands at a picked name is no
// regular file.
[[noreturn]] void refuseNotPlainFile(const std::string& dos_name);

}  // namespace kv
