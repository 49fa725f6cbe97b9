#pragma once
// Host errors as failure numbers: one table for every file and printer call.
#include <string>

namespace kv {

// The failure number for errno `err`:
//   ENOENT            53 file not found (76 when `path_missing`: a directory
//                        of the path does not exist)
//   ENOTDIR, ELOOP    76 path not found
//   ENOSPC, EDQUOT    61 disk full
//   EROFS, EACCES,
//   EPERM, EBADF      70 write protected / permission denied (EBADF: a
//                        write to a file the host opened read-only)
//   EMFILE, ENFILE    67 too many files
//   ENAMETOOLONG,
//   EINVAL, EILSEQ    64 bad file name
//   EIO, ENXIO,
//   ENODEV, ENOMEDIUM 71 disk not ready
//   EBUSY, ETXTBSY,
//   EWOULDBLOCK       55 file already open (held by another program)
//   EEXIST            58 file already exists
//   anything else     75 path/file access error (EISDIR included)
int failureForErrno(int err, bool path_missing = false);

// Throws Failure(failureForErrno(err, path_missing)) naming `what` (the DOS
// name) and the host error in the message.
[[noreturn]] void throwErrno(int err, const std::string& what, bool path_missing = false);

}  // namespace kv
