#pragma once
// Main-menu choice 7: the selected patients reordered by one variable.
namespace kv {

struct Kelvida;

// The variable screen, then the sort of the selection order by the chosen
// variable (ascending). Only the visiting order changes: the file, its
// records and their numbers stay. Returns to the main menu.
void sortSelectedPatients(Kelvida& k);

}  // namespace kv
