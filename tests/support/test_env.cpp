/*
 * Turns the screen into text for failure messages and counts recorded tones of one exact
 * frequency.
 */
#include "support/test_env.h"

namespace kv::test {

std::string TestEnv::dump() const {
  std::string s;
  for (int r = 1; r <= Screen::kRows; ++r) s += row(r) + "\n";
  return s;
}

int TestEnv::beeps(int hz) const {
  int n = 0;
  for (const auto& t : term.tones) n += t.hz == hz;
  return n;
}

}  // namespace kv::test
