#pragma once
// One real program in a tmux pane: tmux plays the terminal, the tests type
// keys and read the pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_env.h"

namespace kv::test {

inline std::string shellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs a shell command and returns what it wrote.
inline std::string output(const std::string& command) {
  std::string got;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) got.append(buf, n);
    pclose(p);
  }
  return got;
}

inline bool haveTmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// CI sets KV_REQUIRE_TMUX=1: there a missing tmux fails the tests instead of
// skipping them.
inline bool tmuxRequired() {
  const char* v = std::getenv("KV_REQUIRE_TMUX");
  return v != nullptr && *v != '\0' && std::string(v) != "0";
}

#define KV_NEED_TMUX()                                                                     \
  do {                                                                                     \
    if (!::kv::test::haveTmux()) {                                                         \
      if (::kv::test::tmuxRequired()) FAIL() << "tmux is not installed (KV_REQUIRE_TMUX)"; \
      GTEST_SKIP() << "tmux is not installed";                                             \
    }                                                                                      \
  } while (0)

inline std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// One program in a tmux pane of its own server, in a fresh working
// directory holding the installed files (or in `work` when given), started
// with `args`. When the program ends, a plain shell takes over the pane: it
// shows whether the terminal was restored.
class TmuxRun {
 public:
  TmuxRun(const std::string& binary, int cols, int rows, const std::vector<std::string>& args = {},
          const std::filesystem::path& work = {}) {
    std::string command = shellQuoted(binary);
    for (const std::string& a : args) command += " " + shellQuoted(a);
    socket_ = (dir_ / "tmux.socket").string();  // a server of its own, gone with the directory
    const std::string cd = work.empty() ? "" : "cd " + shellQuoted(work.string()) + " || exit 1\n";
    // The tty modes the program finds, to compare with those it leaves.
    std::ofstream(dir_ / "run.sh") << "#!/bin/sh\necho $$ > kv.pid\nstty -a > stty.before\n"
                                   << cd << "exec " << command << "\n";
    std::filesystem::permissions(dir_ / "run.sh", std::filesystem::perms::owner_all);
    // The trap keeps the pane's shell alive through a Ctrl+C meant for the program.
    std::string inner = "trap : INT; cd " + shellQuoted(dir_.path().string()) +
                        " && ./run.sh; trap - INT; PS1='$ ' exec /bin/sh";
    tmux("new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " -s kv " +
         shellQuoted(inner));
  }
  ~TmuxRun() { tmux("kill-server"); }

  std::string tmux(const std::string& args) const {
    return output("tmux -u -f /dev/null -S " + shellQuoted(socket_) + " " + args + " 2>&1");
  }
  std::string pane() const { return tmux("capture-pane -p -t kv"); }
  std::vector<std::string> rows() const {
    std::vector<std::string> lines;
    std::istringstream in(pane());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Polls the pane until `text` shows (any letter case); false after `ms`.
  bool waitFor(const std::string& text, int ms = 5000) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
      if (lower(pane()).find(lower(text)) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return false;
  }
  void keys(const std::string& args) const { tmux("send-keys -t kv " + args); }
  // Types `text` as it stands: tmux reads no key names in it.
  void type(const std::string& text) const { tmux("send-keys -t kv -l " + shellQuoted(text)); }
  // A tmux format of the pane, such as "#{cursor_flag}".
  std::string format(const std::string& f) const {
    std::string got = tmux("display -p -t kv " + shellQuoted(f));
    if (!got.empty() && got.back() == '\n') got.pop_back();
    return got;
  }
  // The pane with its colours and attributes as escape sequences.
  std::string paneWithAttributes() const { return tmux("capture-pane -e -p -t kv"); }
  void resize(int cols, int rows) const {
    tmux("resize-window -t kv -x " + std::to_string(cols) + " -y " + std::to_string(rows));
  }
  // The directory of the pane's files (and of the program, unless `work`
  // was given).
  const std::filesystem::path& dir() const { return dir_.path(); }
  pid_t programPid() const {
    std::ifstream in(dir_ / "kv.pid");
    pid_t pid = 0;
    in >> pid;
    return pid;
  }
  // The prompt of the shell after the program.
  bool waitForShell() const {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
      for (const std::string& r : rows())
        if (r == "$" || r == "$ ") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return false;
  }
  // The shell after the program: typed text echoes, Enter runs it.
  bool shellWorks() const {
    // Wait for the shell's prompt first: keys typed while the program is
    // still ending would land before it and garble the rows.
    waitForShell();
    keys(shellQuoted("echo ok$((1+1))") + " Enter");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
      bool echoed = false, ran = false;
      for (const std::string& r : rows()) {
        echoed = echoed || r.find("echo ok$((1+1))") != std::string::npos;
        ran = ran || r == "ok2" || r == "$ ok2";
      }
      if (echoed && ran) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return false;
  }

 private:
  test::TempDir dir_;
  std::string socket_;
};

inline std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A pane row less its escape sequences (ESC [ ... final letter).
inline std::string withoutEscapes(const std::string& row) {
  std::string plain;
  for (size_t i = 0; i < row.size(); ++i) {
    if (row[i] != '\x1b') {
      plain += row[i];
      continue;
    }
    if (i + 1 < row.size() && row[i + 1] == '[') ++i;
    while (i + 1 < row.size() && !std::isalpha(static_cast<unsigned char>(row[i + 1]))) ++i;
    ++i;  // the final letter
  }
  return plain;
}

// After the program has ended: the prompt of the shell that follows it on
// the main screen, the cursor shown, both keypad modes off, the tty modes
// the program found (echo, canonical input and the rest of `stty -a`), and
// text written now drawn without a colour or attribute left over.
inline testing::AssertionResult terminalRestored(const TmuxRun& run) {
  if (!run.waitForShell()) return testing::AssertionFailure() << "no shell prompt:\n" << run.pane();
  const std::string modes = run.format(
      "alternate #{alternate_on} cursor #{cursor_flag} keypad #{keypad_flag} "
      "cursor keys #{keypad_cursor_flag}");
  if (modes != "alternate 0 cursor 1 keypad 0 cursor keys 0")
    return testing::AssertionFailure() << modes << "\n" << run.pane();
  run.type("stty -a > stty.after; echo pl''ain");
  run.keys("Enter");
  std::string plain_row;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (plain_row.empty() && std::chrono::steady_clock::now() < end) {
    std::istringstream in(run.paneWithAttributes());
    for (std::string row; std::getline(in, row);)
      if (withoutEscapes(row) == "plain") plain_row = row;
    if (plain_row.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (plain_row.empty())
    return testing::AssertionFailure() << "the shell ran nothing:\n" << run.pane();
  if (plain_row != "plain") {
    std::string shown;
    for (char c : plain_row) shown += c == '\x1b' ? std::string("\\e") : std::string(1, c);
    return testing::AssertionFailure() << "attributes left over: " << shown;
  }
  const std::string before = fileText(run.dir() / "stty.before");
  const std::string after = fileText(run.dir() / "stty.after");
  std::istringstream words(after);
  bool echo = false, icanon = false;
  for (std::string w; words >> w;) {
    if (w == "echo" || w == "echo;") echo = true;
    if (w == "icanon" || w == "icanon;") icanon = true;
  }
  if (before.empty() || after != before || !echo || !icanon)
    return testing::AssertionFailure() << "tty modes before:\n" << before << "after:\n" << after;
  return testing::AssertionSuccess();
}

}  // namespace kv::test
