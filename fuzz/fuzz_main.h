#pragma once
// The libFuzzer entry of one target: run the entry, abort on a broken promise.
#include <cstdio>
#include <cstdlib>

#define KV_FUZZ_TARGET(entry)                                               \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
    const std::string broken = entry(data, size);                           \
    if (!broken.empty()) {                                                  \
      std::fprintf(stderr, "%s\n", broken.c_str());                         \
      std::abort();                                                         \
    }                                                                       \
    return 0;                                                               \
  }
