#pragma once
// Key scripts in a notation that reads as the keys a user presses: text
// types itself, a key without a character is its name in angle brackets.
//
//   env.press("1WORKED<ret>").then(check).press("<F10><esc>");
//
// Names: <ret> <esc> <bs> <tab>, <F1> to <F10>, <up> <down> <left> <right>
// <home> <end> <pgup> <pgdn> <ins> <del>, <C-a> to <C-z> (Ctrl with a
// letter), and <lt> for a typed '<'. Text beyond ASCII is typed as
// ScriptedTerminal::type types it. An unknown name or a '<' without its '>'
// throws std::invalid_argument: a mistyped script fails, it never types on.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/scripted_terminal.h"

namespace kv::test {

// The raw keys the script presses, in order.
std::vector<int> keyScript(std::string_view script);

// The script `times` times over: repeat(16, "<ret>").
inline std::string repeat(int times, std::string_view script) {
  std::string out;
  for (int i = 0; i < times; ++i) out += script;
  return out;
}

// The raw key of one name of the notation ("ret", "F10", "C-y"), 0 for none.
int namedKey(std::string_view name);

// Queues key scripts and checks on a scripted terminal, in order.
class KeyScript {
 public:
  explicit KeyScript(ScriptedTerminal& term) : term_(term) {}

  KeyScript& press(std::string_view script);
  // Runs `check` when the program waits for the next key queued after it.
  KeyScript& then(std::function<void(const Screen&)> check) {
    term_.then(std::move(check));
    return *this;
  }
  // A raw key the notation has no name for (an unassigned scan code, a
  // code the keyboard never sends).
  KeyScript& key(int raw_key) {
    term_.key(raw_key);
    return *this;
  }

 private:
  ScriptedTerminal& term_;
};

inline KeyScript press(ScriptedTerminal& term, std::string_view script) {
  return KeyScript(term).press(script);
}

}  // namespace kv::test
