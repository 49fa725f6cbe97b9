#pragma once
// What the bad-input tests share: the main program run on a file until its
// script ends, and bytes of noise.
#include <random>
#include <string>

#include "kelvida/shell/main_menu.h"
#include "support/test_env.h"

namespace kv::test {

inline void runWith(TestEnv& env, const std::string& file) {
  try {
    runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {file}});
  } catch (const ScriptEnded&) {}
}

inline std::string noise(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(gen() & 0xFF);
  return out;
}

}  // namespace kv::test
