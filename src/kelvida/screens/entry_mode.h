#pragma once
// Main-menu choice 1: edit the open file from a record, add records to it,
// or start a new file; ends where data entry starts.
#include <optional>

namespace kv {

struct Kelvida;

// Edit: existing records are edited, their values the defaults; add otherwise.
enum class EntryMode { Edit, Add };

// Where data entry starts: the defaults mode and the first record.
struct EntryStart {
  EntryMode mode = EntryMode::Add;
  int first_record = 1;
};

// Nothing when the user goes back to the main menu. On the new-file path
// giving up leaves no file open; the chosen file is opened (and read, when
// added to) before the program switches to it, so a failure there leaves
// the old file open.
std::optional<EntryStart> entryModeChoice(Kelvida& k);

}  // namespace kv
