#pragma once
// The main program's error handling: one handler that names the failure and
// answers what happens next, applied where the failure happens.
#include "base/failure.h"
#include "base/guarded.h"

namespace kv {

struct Kelvida;

enum class Outcome { Menu, Retry, Next };

// Unwinds to the main menu loop, which draws the menu anew.
struct ToMenu {};

// Prints the message of the failure and waits as the failure asks; answers
// whether the failed step is tried again, dropped, or the menu returns.
Outcome mainErrorHandler(Kelvida& k, const Failure& failure);

// Runs a file or printer step under the main error handler: the step is
// tried again on a retry, dropped on a division by zero (the answer is then
// false), and a menu outcome unwinds to the main menu.
template <class Step>
bool guarded(Kelvida& k, Step&& step) {
  auto handler = [&k](const Failure& f) {
    switch (mainErrorHandler(k, f)) {
      case Outcome::Retry: return AfterFailure::Retry;
      case Outcome::Next: return AfterFailure::Drop;
      case Outcome::Menu: break;
    }
    throw ToMenu{};
  };
  return guardedBy(handler, step);
}

}  // namespace kv
