#pragma once
// Fault sweeps: one scripted journey of a whole program, run once without
// faults to count the file calls of its write phase, then once more for
// every call N and every host error with the Nth call failing. Each run
// starts from the same files in a fresh directory.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/scripted_terminal.h"
#include "platform/dosfs.h"
#include "text/failure_messages.h"

namespace kv::test {

using Files = std::map<std::string, std::string>;  // name -> bytes

// Every regular file under `dir`, hidden ones included, by relative name.
Files filesIn(const std::filesystem::path& dir);

// A terminal that types a fixed script; once it has run out, or from the
// moment the injected failure happened (the rest of the script was written
// for the path without it), it answers the screen instead: Return at a
// "PRESS 'RETURN'" and at the reports menu, Esc at the retry question, the
// quit keys at a main menu and Esc elsewhere. With `retry` it answers the
// retry question with Return and goes on with the script, as the step then
// runs again.
class SweepTerminal : public Terminal {
 public:
  void present(const Screen& screen) override;
  int readKey(const Screen& screen) override;
  void tone(int, int) override {}
  bool colorCapable() const override { return true; }
  void suspend() override {}
  void resume() override {}

  std::vector<int> script;  // the keys up to the write phase (the seam not yet asked)
  std::vector<int> action;  // the keys of the write phase, the seam armed
  std::string message;      // the failure's text, looked for on every screen
  std::string quit = "Q";   // the main menu's quit key(s), in key notation
  bool retry = false;
  bool armed = false;
  bool failed = false;        // set by the seam when it injected the failure
  int failure_number = 0;     // the number it injected
  bool message_seen = false;  // the message showed after the failure
  // The first menu after the failure was a main menu, and the message had
  // been shown before it.
  bool menu_after_failure = false;
  int replies = 0;  // keys answered from the screen

 private:
  bool menu_reached_ = false;  // some menu has shown since the failure
  bool resumed_ = false;       // the retry question was answered with Return
  std::deque<int> pending_;
  size_t at_ = 0;
};

// One journey: its starting files, keys, and how the program is run.
struct Journey {
  std::string name;
  Program program = Program::Kelvida;
  Files start;  // files written into the directory first
  // Keys in the notation of key_script.h.
  std::string setup_keys;   // up to the write phase
  std::string action_keys;  // the write phase (the seam is armed)
  // Runs the program on `con` and `fs`; answers false when it did not end
  // normally (the sweep then fails the run).
  std::function<bool(Console&, FileSystem&, SweepTerminal&)> run;
  std::vector<std::string> writes;  // files the fault-free run must change (or create)
  // Record files appended to: a failed run may also leave them holding
  // whole records between the old contents and the new.
  std::vector<std::string> growing;
  // Record files written record by record in place: a failed run may leave
  // each record old or new, the length as it was.
  std::vector<std::string> in_place;
  bool screen = true;  // the failure is named on the screen and a main menu follows
  // The action of the journal's line for the change, which the fault-free
  // run must leave confirmed; empty for a journey that changes no patient
  // data (a summary's individual files, an export).
  std::string journal_action;
};

struct SweepResult {
  int fault_points = 0;  // file calls of the write phase in the fault-free run
  int runs = 0;          // runs with one of them failing
  int retried = 0;       // of them, runs that took the retry after "drive not ready"
};

// The host errors every fault point is failed with.
const std::vector<int>& sweptErrnos();

// Runs the sweep; every failed run must leave each file as it was before or
// as the fault-free run left it (or, for the journey's growing and in-place
// files, whole records of either), no other file, the failure's message on
// the screen and the program back at a main menu. Each "drive not ready"
// of KELVIDA is also taken up with a retry: the journey then ends with the
// files exactly as the fault-free run left them.
SweepResult sweepFaults(const Journey& journey);

}  // namespace kv::test
