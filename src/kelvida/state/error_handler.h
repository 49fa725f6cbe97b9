#pragma once
// The main program's error handling: one handler that names the failure and
// answers what happens next, applied where the failure happens.
#include <string>

#include "base/failure.h"
#include "base/guarded.h"

namespace kv {

struct ConsoleKeys;

enum class Outcome { Menu, Retry, Next };

// Unwinds to the main menu loop, which draws the menu anew.
struct ToMenu {};

// Reports a failure on the console, naming the file the user entered.
struct MainErrorHandler {
  ConsoleKeys& io;
  const std::string& entered_file_name;
};

// Prints the message of the failure and waits as the failure asks; answers
// whether the failed step is tried again, dropped, or the menu returns.
Outcome mainErrorHandler(const MainErrorHandler& errors, const Failure& failure);

// Runs a file or printer step under the main error handler: the step is
// tried again on a retry, dropped on a division by zero (the answer is then
// false), and a menu outcome unwinds to the main menu.
template <class Step>
bool guarded(const MainErrorHandler& errors, Step&& step) {
  auto handler = [&errors](const Failure& f) {
    switch (mainErrorHandler(errors, f)) {
      case Outcome::Retry: return AfterFailure::Retry;
      case Outcome::Next: return AfterFailure::Drop;
      case Outcome::Menu: break;
    }
    throw ToMenu{};
  };
  return guardedBy(handler, step);
}

}  // namespace kv
