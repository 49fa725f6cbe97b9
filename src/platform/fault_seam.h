#pragma once
// A seam for making file and printer calls fail on demand in tests (tests
// run as root, where a read-only directory refuses nothing).
#include <functional>
#include <string>
#include "base/failure.h"

namespace kv {

struct FaultSeam {
  // Access: the protection check of a file about to be replaced (tests run
  // as root, where the host grants write access to another user's file).
  // Sync: also the directory sync after a file is created, renamed or
  // removed.
  enum class Op {
    Open,
    Create,
    Read,
    Write,
    Sync,
    Rename,
    Remove,
    List,
    Exists,
    PrinterWrite,
    Access
  };
  // Asked before every host call of a FileSystem, RecordFile or printer, with
  // the DOS name it works on ("LPT1" for the printer). A non-zero answer is
  // thrown as Failure(answer) and the host call is not made.
  std::function<int(Op, const std::string& dos_name)> fail;
};

// Throws Failure(n) when the seam (which may be null) answers n != 0.
inline void askSeam(const FaultSeam* seam, FaultSeam::Op op, const std::string& dos_name) {
  if (seam && seam->fail) {
    if (int n = seam->fail(op, dos_name))
      throw Failure(n, 0, "injected failure " + std::to_string(n));
  }
}

}  // namespace kv
