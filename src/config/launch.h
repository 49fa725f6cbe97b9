#pragma once
// Hand-over between the two programs: only one runs at a time. A program
// that starts the other returns a Launch to main(), which ends it (state
// destroyed, files closed) and runs the other with the same options.
#include <optional>
#include <string>
#include <vector>

#include "config/config.h"

namespace kv {

enum class ProgramId { Kelvida, KvTool };

struct Launch {
  ProgramId program = ProgramId::Kelvida;
  HandOverBlock block;
  std::vector<std::string> args;  // KELVIDA: an optional patient-file name ("EXAMPLE")
};

// What a program answers when it ends: nothing (quit) or the other to start.
using NextProgram = std::optional<Launch>;

// What a menu entry of either program leaves behind: the menu again (the
// default), or the end of the program and what runs after it.
struct MenuOutcome {
  bool ends = false;
  NextProgram next;
};

// An entry's step that comes back to the menu.
template <class Context, void (*Step)(Context&)>
MenuOutcome backToMenu(Context& context) {
  Step(context);
  return {};
}

}  // namespace kv
