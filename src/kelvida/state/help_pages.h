#pragma once
// What F1 shows on each screen of the main program: one page per screen,
// found by the key of the menu entry that leads to it.
#include "console/console.h"

namespace kv {

// The start-up screen's page.
const HelpPage& startHelp();
// The main menu's own page.
const HelpPage& mainMenuHelp();
// The page of the screen main-menu key `key` leads to ('1' ... 'Q').
const HelpPage& mainMenuEntryHelp(int key);
// The reports menu's own page, and that of its entry `number` (1 to 7).
const HelpPage& reportsMenuHelp();
const HelpPage& reportEntryHelp(int number);

}  // namespace kv
