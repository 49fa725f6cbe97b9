#pragma once
// A whole program on the scripted console against a temporary directory.
#include <functional>
#include <string>

#include "console/console.h"
#include "console/scripted_terminal.h"
#include "platform/dosfs.h"
#include "support/key_script.h"
#include "support/temp_dir.h"

namespace kv::test {

struct TestEnv {
  explicit TestEnv(bool with_dist = true)
      : dir(with_dist), fs(DriveMap(dir.path()), &seam), con(term, printer) {}

  TempDir dir;
  FaultSeam seam;
  FileSystem fs;
  ScriptedTerminal term;
  RecordingPrinter printer;
  Console con;

  // Queues a key script in the notation of key_script.h.
  KeyScript press(std::string_view script) { return test::press(term, script); }
  // Runs `check` when the program waits for the next key queued after it.
  KeyScript then(std::function<void(const Screen&)> check) {
    return KeyScript(term).then(std::move(check));
  }
  std::string row(int r) const { return con.screen().rowText(r); }
  // The screen as text, one line per row, for failure messages.
  std::string dump() const;
  int beeps(int hz = 500) const;
};

}  // namespace kv::test
