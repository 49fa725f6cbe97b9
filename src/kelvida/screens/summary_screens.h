#pragma once
// Reports-menu choices 1 and 2: the short summary (on the screen, then a
// printed copy on request) and the complete summary (printed).
#include "kelvida/screens/reports_menu.h"

namespace kv {

struct Kelvida;

AfterReport shortSummary(Kelvida& k);
AfterReport completeSummary(Kelvida& k);

}  // namespace kv
