/*
 * Turns key notation into raw key codes and queues them on a scripted terminal. Each name in angle
 * brackets is looked up, and the text between names goes to the terminal's own typing.
 */
#include "support/key_script.h"

#include <stdexcept>
#include <string>

#include "console/terminal.h"

namespace kv::test {
namespace {

struct Name {
  std::string_view name;
  int key;
};

constexpr Name kNames[] = {
    {"ret", 13},
    {"esc", 27},
    {"bs", 8},
    {"tab", 9},
    {"lt", '<'},
    {"up", extended(scan::Up)},
    {"down", extended(scan::Down)},
    {"left", extended(scan::Left)},
    {"right", extended(scan::Right)},
    {"home", extended(scan::Home)},
    {"end", extended(scan::End)},
    {"pgup", extended(scan::PgUp)},
    {"pgdn", extended(scan::PgDn)},
    {"ins", extended(scan::Ins)},
    {"del", extended(scan::Del)},
};

}  // namespace

// 0 can mean "no such key" because no name of the notation maps to it. Names are case-sensitive.
int namedKey(std::string_view name) {
  for (const Name& n : kNames)
    if (n.name == name) return n.key;
  // F1 to F10: scan codes 59 to 68.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int number = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return 0;
      number = number * 10 + (c - '0');
    }
    // The test on name[1] refuses a leading zero, so "F01" is no second spelling of "F1". F10
    // gives scan code 59 + 10 - 1 = 68.
    if (number >= 1 && number <= 10 && name[1] != '0') return extended(scan::F1 + number - 1);
    return 0;
  }
  // Ctrl with a letter: codes 1 to 26.
  if (name.size() == 3 && name.substr(0, 2) == "C-" && name[2] >= 'a' && name[2] <= 'z')
    return name[2] - 'a' + 1;
  return 0;
}

KeyScript& KeyScript::press(std::string_view script) {
  // Start of the text not yet typed; it moves past each '>' so that a name is never typed as text.
  std::size_t text_from = 0;
  for (std::size_t at = script.find('<'); at != std::string_view::npos;
       at = script.find('<', text_from)) {
    const std::size_t close = script.find('>', at);
    if (close == std::string_view::npos)
      throw std::invalid_argument("key script without '>': " + std::string(script));
    const std::string_view name = script.substr(at + 1, close - at - 1);
    // Looked up before the text in front of it is typed. Keys of earlier names are already queued
    // if this one throws.
    const int key = namedKey(name);
    if (key == 0)
      throw std::invalid_argument("no key <" + std::string(name) + "> in key script " +
                                  std::string(script));
    term_.type(script.substr(text_from, at - text_from));
    term_.key(key);
    text_from = close + 1;
  }
  term_.type(script.substr(text_from));
  return *this;
}

// Plays the script on a terminal of its own and reads it dry, so the result is what a program
// would receive.
std::vector<int> keyScript(std::string_view script) {
  ScriptedTerminal term;
  press(term, script);
  std::vector<int> keys;
  const Screen screen;
  while (term.keysLeft() > 0) keys.push_back(term.readKey(screen));
  return keys;
}

}  // namespace kv::test
