#pragma once
// A console backend for tests: keys come from a script, the screen is read
// back row by row, tones and printed bytes are recorded.
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/terminal.h"

namespace kv {

// Thrown when a program asks for a key after the script ran out.
struct ScriptEnded : std::runtime_error {
  ScriptEnded() : std::runtime_error("the key script ran out") {}
};

class ScriptedTerminal : public Terminal {
 public:
  ScriptedTerminal() = default;

  // Typed text: every character a key (Enter as "\r"); UTF-8 characters
  // beyond ASCII arrive as the terminal backend delivers them (letters as
  // their PC code, anything else not at all).
  ScriptedTerminal& type(std::string_view text);
  ScriptedTerminal& key(int raw_key);
  ScriptedTerminal& keys(std::initializer_list<int> raw_keys);
  // Runs `check` when the program waits for the next key of the script
  // queued after this point (a way to look at the screen mid-script).
  ScriptedTerminal& then(std::function<void(const Screen&)> check);

  void present(const Screen& screen) override {
    last_ = screen;
    if (on_present) on_present(screen);
  }
  int readKey(const Screen& screen) override;
  void tone(int hz, int ms) override { tones.push_back({hz, ms}); }
  bool colorCapable() const override { return color; }
  void suspend() override { ++suspensions; }
  void resume() override {}

  size_t keysLeft() const { return script_.size(); }
  const Screen& lastShown() const { return last_; }

  struct Tone {
    int hz, ms;
  };
  std::vector<Tone> tones;
  bool color = true;
  int suspensions = 0;
  // Runs each time the program brings the terminal up to date between key
  // waits (a key wait shows the screen without it).
  std::function<void(const Screen&)> on_present;
  int keys_read = 0;

 private:
  struct Step {
    int key = 0;
    std::function<void(const Screen&)> check;
  };
  std::deque<Step> script_;
  Screen last_;
};

// Printer bytes in memory, job by job.
class RecordingPrinter : public PrinterPort {
 public:
  void write(std::string_view bytes) override {
    if (on_write) on_write();
    if (fail_number) throw_not_ready();
    current += bytes;
    in_job = in_job || !bytes.empty();
  }
  void endJob() override {
    if (on_write) on_write();
    jobs.push_back(current);
    current.clear();
    in_job = false;
  }
  bool inJob() const override { return in_job; }
  std::string jobDestination() const override { return "TEST PRINTER"; }
  std::string all() const;

  std::vector<std::string> jobs;
  std::string current;
  int fail_number = 0;  // when set, every write fails with this number
  // Runs before each write and at the end of each job: a slow printer
  // looking at the terminal while it works.
  std::function<void()> on_write;
  bool in_job = false;

 private:
  void throw_not_ready() const;
};

}  // namespace kv
