#pragma once
#include "kelvida/state/kelvida.h"

namespace kv {

// Raised when KELVIDA.DTA cannot be read at start: the program cannot run
// without its printer record, parameters and dialyzer table.
struct StartupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Start-up steps from the display check to the "press any key" wait.
void startUp(Kelvida& k);
void showBanner(Console& con, const std::string& video_type);
void drawMainMenu(Kelvida& k);
// The main menu loop; returns only for Q (nothing) or 9 (KV-TOOL).
NextProgram mainMenu(Kelvida& k);

}  // namespace kv
