#pragma once
// What F1 shows on each screen of the utilities: the menu's page and one
// per menu entry.
#include <string>

#include "console/console.h"

namespace kv {

const HelpPage& toolMenuHelp();
// The page of menu entry `number` (1 to 12).
const HelpPage& toolEntryHelp(int number);

}  // namespace kv
