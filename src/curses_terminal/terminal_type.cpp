/*
 * Rejects an unsuitable terminal type by exception, going by its terminal description alone.
 */
#include "curses_terminal/terminal_type.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <string>

namespace kv {

void checkTerminalType(const char* term, int fd) {
  const char* name = term ? term : std::getenv("TERM");
  if (name == nullptr || *name == '\0')
    throw TerminalUnusable("TERM is not set; a terminal of at least 80x25 is needed");
  // Given an error pointer, setupterm returns a failure instead of printing a message and ending
  // the program.
  int error = 0;
  if (setupterm(name, fd, &error) != OK)
    throw TerminalUnusable(std::string("unknown terminal type '") + name + "' (TERM)");
  const char* cup = tigetstr("cup");
  bool addressable = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  // cup belongs to the description freed here, so it had to be judged beforehand.
  del_curterm(cur_term);
  if (!addressable)
    throw TerminalUnusable(std::string("the terminal '") + name +
                           "' (TERM) cannot place the cursor");
}

}  // namespace kv
