#include "platform/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace kv {

namespace {
// The outside program runProgram waits for, for stopOutsideProgramOnSignal.
volatile pid_t g_outside_program = -1;
}  // namespace

pid_t startProgram(const std::vector<std::string>& argv, int stdin_fd, int output_fd,
                   const std::vector<std::string>& environment) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The child's environment, made before the fork: ours less the names
  // given, then the names given.
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    for (const std::string& given : environment) {
      const size_t eq = given.find('=');
      if (std::string_view(*e).substr(0, eq + 1) == std::string_view(given).substr(0, eq + 1))
        replaced = true;
    }
    if (!replaced) env.push_back(*e);
  }
  for (const std::string& given : environment) env.push_back(const_cast<char*>(given.c_str()));
  env.push_back(nullptr);
  // The child reports a failed exec through this pipe; a successful exec
  // closes it unwritten.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return -1;
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return -1;
  }
  if (pid == 0) {
    ::close(report[0]);
    // An ignored signal stays ignored across exec: the child gets them all.
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT}) std::signal(sig, SIG_DFL);
    bool redirected = (stdin_fd < 0 || stdin_fd == 0 || ::dup2(stdin_fd, 0) >= 0) &&
                      (output_fd < 0 || (::dup2(output_fd, 1) >= 0 && ::dup2(output_fd, 2) >= 0));
    if (!redirected) {
      int err = errno;
      (void)!::write(report[1], &err, sizeof err);
      ::_exit(127);
    }
    ::execvpe(args[0], args.data(), env.data());
    int err = errno;
    (void)!::write(report[1], &err, sizeof err);
    ::_exit(127);
  }
  ::close(report[1]);
  int err = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n > 0) {
    waitProgram(pid);
    return -1;
  }
  return pid;
}

int waitProgram(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

int runProgram(const std::vector<std::string>& argv) {
  // As system() does: while the outside program has the terminal, Ctrl+C
  // and Ctrl+\ are its own and do not end this program.
  struct sigaction ignore {
  }, old_int{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);
  pid_t pid = startProgram(argv);
  g_outside_program = pid;
  int status = pid < 0 ? -1 : waitProgram(pid);
  g_outside_program = -1;
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  return status;
}

void stopOutsideProgramOnSignal() noexcept {
  pid_t pid = g_outside_program;
  g_outside_program = -1;
  if (pid <= 0 || ::kill(pid, SIGTERM) != 0) return;
  // It gives the terminal back (a pager leaves its screen) before this
  // program ends and its shell writes the prompt: a second at most, then
  // it is killed.
  const timespec tick{0, 10 * 1000 * 1000};
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) != 0) return;
    ::nanosleep(&tick, nullptr);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

namespace {
bool executableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}
}  // namespace

bool programAvailable(const std::string& name) {
  if (name.empty()) return false;
  if (name.find('/') != std::string::npos) return executableFile(name);
  const char* env = std::getenv("PATH");
  std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    if (executableFile((dir.empty() ? std::string(".") : dir) + "/" + name)) return true;
    start = end + 1;
  }
  return false;
}

std::vector<std::string> splitCommand(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

}  // namespace kv
