#pragma once
// Runs a file or printer step under a program's error handler: the one loop
// both programs use. The handler shows its report for the failure and
// answers Retry (the step again) or Drop (the step is left out), or throws
// to unwind to its program's menu.
#include <type_traits>

#include "base/failure.h"

namespace kv {

enum class AfterFailure { Retry, Drop };

// A step without a result answers true when it ran, false when it was
// dropped. A step with a result answers its result; such a step cannot be
// dropped, so a Drop answer passes the failure on.
template <class Handler, class Step>
auto guardedBy(Handler&& handler, Step&& step) {
  constexpr bool kNoResult = std::is_void_v<decltype(step())>;
  for (;;) {
    try {
      if constexpr (kNoResult) {
        step();
        return true;
      } else {
        return step();
      }
    } catch (const Failure& f) {
      if (handler(f) == AfterFailure::Retry) continue;
      if constexpr (kNoResult)
        return false;
      else
        throw;
    }
  }
}

// Runs `step` (and answers its result); a failure that names no place of
// its own leaves with `place`, the step the error line then names.
template <class Step>
decltype(auto) atPlace(int place, Step&& step) {
  try {
    return step();
  } catch (Failure& f) {
    if (f.place == 0) f.place = place;
    throw;
  }
}

}  // namespace kv
