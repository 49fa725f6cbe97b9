// KELVIDA, the main program.
#include "runner/program_runner.h"

int main(int argc, char** argv) { return kv::runPrograms(kv::ProgramId::Kelvida, argc, argv); }
