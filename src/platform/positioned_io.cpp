/*
 * Loops over pread and pwrite until the whole count is moved, leaving the descriptor's own file
 * position untouched.
 */
#include "platform/positioned_io.h"

#include <unistd.h>

#include <cerrno>

#include "platform/errno_map.h"

namespace kv {

size_t readAt(int fd, void* into, size_t count, off_t at, const std::string& name) {
  char* bytes = static_cast<char*>(into);
  size_t got = 0;
  while (got < count) {
    const ssize_t n = ::pread(fd, bytes + got, count - got, at + off_t(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwErrno(errno, name);
    // End of file: the caller sees a count smaller than asked, not a failure.
    if (n == 0) break;
    got += size_t(n);
  }
  return got;
}

void writeAt(int fd, std::string_view bytes, off_t at, const std::string& name) {
  for (size_t done = 0; done < bytes.size();) {
    // After 300 of 1000 bytes, the next call writes the remaining 700 at at + 300.
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwErrno(errno, name);
    done += size_t(n);
  }
}

}  // namespace kv
