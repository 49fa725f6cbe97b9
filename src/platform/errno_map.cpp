/*
 * Turns a host errno into the program's own failure number through a single switch, whose result
 * throwErrno puts into the Failure it throws.
 */
#include "platform/errno_map.h"

#include <cerrno>
#include <cstring>

#include "base/failure.h"

namespace kv {

int failureForErrno(int err, bool path_missing) {
  switch (err) {
    // ENOENT alone cannot tell a missing file from a missing directory, so the caller's
    // path_missing decides; it has no effect on other errno values.
    case ENOENT: return path_missing ? kPathNotFound : kFileNotFound;
    case ENOTDIR:
    case ELOOP: return kPathNotFound;
    case ENOSPC:
    case EDQUOT: return kDiskFull;
    case EROFS:
    case EACCES:
    case EPERM:
    case EBADF:  // a write to a file the host would only open for reading
      return kPermissionDenied;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return kBadFileName;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return kDiskNotReady;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK: return kFileAlreadyOpen;
    case EEXIST: return kFileAlreadyExists;
    default: return kPathFileAccess;
  }
}

void throwErrno(int err, const std::string& what, bool path_missing) {
  throw Failure(failureForErrno(err, path_missing), 0, what + ": " + std::strerror(err));
}

}  // namespace kv
