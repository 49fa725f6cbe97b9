/*
 * Plays a scripted user at the keyboard. The methods type, key, keys and then append steps to one
 * queue, and readKey takes them off the front in the same order, so a check runs exactly where it
 * was queued among the keys. A step holding a callback is a check; a step without one is a key.
 */
#include "console/scripted_terminal.h"

#include "base/failure.h"
#include "text/cp437.h"

namespace kv {

namespace {

// The length of the UTF-8 sequence at `at` and its character; 0 when the
// bytes there are no whole sequence of two or three bytes.
size_t utf8Sequence(std::string_view text, size_t at, char32_t* c) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const size_t n = byte(at) >= 0xE0 && byte(at) < 0xF0   ? 3
                   : byte(at) >= 0xC2 && byte(at) < 0xE0 ? 2
                                                         : 0;
  // Plain ASCII takes this exit too, and the caller then queues the byte itself as the key.
  if (n == 0 || at + n > text.size()) return 0;
  char32_t v = byte(at) & (n == 2 ? 0x1F : 0x0F);
  for (size_t i = 1; i < n; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    v = (v << 6) | (byte(at + i) & 0x3F);
  }
  *c = v;
  return n;
}

}  // namespace

ScriptedTerminal& ScriptedTerminal::type(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = 0;
    // The bytes C3 84 give n = 2 and c = 0xC4 (Ä), queued as 0x200 + 142 = 654; the loop's own ++i
    // steps over the last byte.
    if (size_t n = utf8Sequence(text, i, &c)) {
      // A character beyond ASCII arrives as the terminal backend delivers it.
      if (int k = typedLetterKey(c)) script_.push_back({k, nullptr});
      i += n - 1;
    } else {
      script_.push_back({static_cast<unsigned char>(text[i]), nullptr});
    }
  }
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
    // Taken off the queue before it runs, so a check that throws is not run again and keysLeft no
    // longer counts it.
    auto check = std::move(script_.front().check);
    script_.pop_front();
    check(screen);
  }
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

void RecordingPrinter::throw_not_ready() const {
  throw Failure(fail_number, 0, "printer not ready");
}

}  // namespace kv
