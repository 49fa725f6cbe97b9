/*
 * Plays queued keys and checks in the order they were added, each readKey call running the checks
 * at the front before it delivers one key.
 */
#include "console/scripted_terminal.h"

#include "base/failure.h"

namespace kv {

ScriptedTerminal& ScriptedTerminal::type(std::string_view text) {
  for (char c : text) script_.push_back({static_cast<unsigned char>(c), nullptr});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::key(int raw_key) {
  script_.push_back({raw_key, nullptr});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::keys(std::initializer_list<int> raw_keys) {
  for (int k : raw_keys) key(k);
  return *this;
}

ScriptedTerminal& ScriptedTerminal::then(std::function<void(const Screen&)> check) {
  script_.push_back({0, std::move(check)});
  return *this;
}

int ScriptedTerminal::readKey(const Screen& screen) {
  last_ = screen;
  while (!script_.empty() && script_.front().check) {
    // The step leaves the queue before its check runs, so keysLeft() no longer counts it there.
    auto check = std::move(script_.front().check);
    script_.pop_front();
    check(screen);
  }
  // Tested after the loop, so checks queued behind the last key still run before ScriptEnded is
  // thrown.
  if (script_.empty()) throw ScriptEnded();
  int k = script_.front().key;
  script_.pop_front();
  ++keys_read;
  return k;
}

std::string RecordingPrinter::all() const {
  std::string s;
  for (const auto& j : jobs) s += j;
  return s + current;
}

void RecordingPrinter::throw_not_ready() const { throw Failure(fail_number, 0, "printer not ready"); }

}  // namespace kv
