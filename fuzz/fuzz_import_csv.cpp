// Fuzz target: importCsv over arbitrary bytes (see fuzz_entries.h).
#include "fuzz_entries.h"
#include "fuzz_main.h"

KV_FUZZ_TARGET(kv::fuzz::importCsv)
