#pragma once
// Running an outside program without a shell (the handbook pager, the print
// command).
#include <sys/types.h>
#include <string>
#include <vector>

namespace kv {

// Runs argv[0] (searched in PATH) with the arguments, waits for it and returns
// its exit status; a program killed by a signal gives 128 + the signal. -1
// when it cannot be started (empty argv, not found, not executable). While
// it runs, SIGINT and SIGQUIT are ignored here and left to it.
int runProgram(const std::vector<std::string>& argv);
// Ends the program runProgram waits for, if any, for a program that a
// signal is about to end: SIGTERM, and SIGKILL when it has not ended within
// a second. Async-signal-safe.
void stopOutsideProgramOnSignal() noexcept;

// Starts argv without waiting, its standard input from `stdin_fd` and its
// standard output and error to `output_fd` (-1: the caller's). The child gets
// SIGPIPE, SIGINT and SIGQUIT back at their defaults, and this program's
// environment with `environment` ("NAME=value" each) set over it. Returns
// the process id, or -1 when the program cannot be started.
pid_t startProgram(const std::vector<std::string>& argv, int stdin_fd = -1, int output_fd = -1,
                   const std::vector<std::string>& environment = {});
// Waits for a started program: its exit status, 128 + signal when killed.
int waitProgram(pid_t pid);

// True when `name` (a path, or a name searched in PATH) is an executable file.
bool programAvailable(const std::string& name);

// Splits a command text on blanks: "lp -o raw" -> {"lp", "-o", "raw"}. No
// quoting: the command is never given to a shell.
std::vector<std::string> splitCommand(const std::string& text);

}  // namespace kv
