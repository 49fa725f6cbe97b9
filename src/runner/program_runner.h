#pragma once
// Runs the two programs in one process: a program that starts the other
// returns a Launch, and the runner ends it and runs the other with the same
// options, on the same terminal.
#include <string>
#include <vector>

#include "config/launch.h"

namespace kv {

class Console;
class FileSystem;

// Runs programs from `first` until one ends without starting the other.
// Returns the process exit status.
int runPrograms(ProgramId first, int argc, char** argv);

// The same loop on a given console and file system (tests drive it).
void runProgramLoop(Console& console, FileSystem& fs, Launch first);

}  // namespace kv
