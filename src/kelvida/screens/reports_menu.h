#pragma once
// Main-menu key 8: the reports menu and its choices.
namespace kv {

struct Kelvida;

// What a report answers when it ends: the reports menu again, or back to
// the main menu (the refusal with nothing selected, and the reports that
// end in their own way).
enum class AfterReport { ReportsMenu, MainMenu };

// Draws the reports menu and dispatches its keys until RETURN or a report
// that ends in the main menu.
void reportsMenu(Kelvida& k);

}  // namespace kv
