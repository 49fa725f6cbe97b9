#pragma once
// A menu drawn and dispatched from one table: each entry a key, a label,
// the row it stands on and what it does. A program gives its own table and
// what sets its menu apart (the column, how a key is drawn, how an answer is
// asked for and which entry it names, the help page of an entry); the
// drawing, the choice and the run of the chosen entry are done here.
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"

namespace kv {

template <class Action>
struct MenuEntry {
  std::string key;
  std::string label;
  int row;
  Action action;  // none (null): drawn, but no answer chooses it
};

template <class Action>
class Menu {
 public:
  using Entry = MenuEntry<Action>;
  // How an entry's key is drawn in front of its label.
  using KeyText = std::string (*)(const std::string& key);

  Menu(std::vector<Entry> entries, int column, KeyText key_text)
      : entries_(std::move(entries)), column_(column), key_text_(key_text) {}

  const std::vector<Entry>& entries() const { return entries_; }
  // Where an entry stands in the table, 0 for the first.
  size_t indexOf(const Entry& entry) const { return static_cast<size_t>(&entry - &entries_[0]); }

  // Each entry at `column` of its row: its key text, then its label.
  void draw(Console& con) const {
    for (const Entry& entry : entries_) {
      con.locate(entry.row, column_);
      con.print(key_text_(entry.key) + entry.label);
    }
  }

  // The entry whose key is `key` exactly; none when no entry has it or the
  // entry does nothing.
  const Entry* entryFor(const std::string& key) const {
    for (const Entry& entry : entries_)
      if (entry.key == key) return entry.action ? &entry : nullptr;
    return nullptr;
  }

  // Asks until an answer names an entry: `ask` prompts and reads one answer,
  // `chosen` gives the entry it names or none.
  template <class Ask, class Chosen>
  const Entry& choose(Ask ask, Chosen chosen) const {
    for (;;)
      if (const Entry* entry = chosen(ask())) return *entry;
  }

  // `run` for the chosen entry, with `help` as the page of the screen in
  // use; what it returns.
  template <class Run>
  auto runEntry(Console& con, const HelpPage& help, const Entry& entry, Run run) const {
    Console::HelpScope scope(con, help);
    return run(entry);
  }

 private:
  std::vector<Entry> entries_;
  int column_;
  KeyText key_text_;
};

}  // namespace kv
