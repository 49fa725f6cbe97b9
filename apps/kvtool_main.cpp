// KV-TOOL, the utilities program.
#include "runner/program_runner.h"

int main(int argc, char** argv) { return kv::runPrograms(kv::ProgramId::KvTool, argc, argv); }
