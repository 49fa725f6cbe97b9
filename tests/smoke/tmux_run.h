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
    std::ofstream(dir_ / "run.sh") << "#!/bin/sh\necho $$ > kv.pid\n" << cd << "exec " << command << "\n";
    std::filesystem::permissions(dir_ / "run.sh", std::filesystem::perms::owner_all);
    // The trap keeps the pane's shell alive through a Ctrl+C meant for the program.
    std::string inner = "trap : INT; cd " + shellQuoted(dir_.path().string()) +
                        " && ./run.sh; trap - INT; PS1='$ ' exec /bin/sh";
    tmux("new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
         " -s kv " + shellQuoted(inner));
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
  // The directory of the pane's files (and of the program, unless `work`
  // was given).
  const std::filesystem::path& dir() const { return dir_.path(); }
  pid_t programPid() const {
    std::ifstream in(dir_ / "kv.pid");
    pid_t pid = 0;
    in >> pid;
    return pid;
  }
  // The shell after the program: typed text echoes, Enter runs it.
  bool shellWorks() const {
    // Wait for the shell's prompt first: keys typed while the program is
    // still ending would land before it and garble the rows.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (bool prompt = false; !prompt && std::chrono::steady_clock::now() < end;) {
      for (const std::string& r : rows()) prompt = prompt || r == "$" || r == "$ ";
      if (!prompt) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    keys(shellQuoted("echo ok$((1+1))") + " Enter");
    end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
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

}  // namespace kv::test
