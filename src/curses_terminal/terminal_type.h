#pragma once
// Whether a terminal type can show the 80x25 screen, asked before the
// terminal library takes the terminal over.
#include <stdexcept>

namespace kv {

// TERM is unset, unknown, or names a terminal that cannot place the cursor
// (such as "dumb"): the programs cannot draw their screens there.
struct TerminalUnusable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws TerminalUnusable with a plain reason; `term` nullptr means $TERM.
// Writes nothing to the terminal on `fd`.
void checkTerminalType(const char* term, int fd);

}  // namespace kv
