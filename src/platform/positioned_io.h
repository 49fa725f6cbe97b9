#pragma once
// Reading and writing a file at an offset as a whole: a signal or a short
// count does not cut it short, and the host's error is the file's failure.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

// Reads up to `count` bytes at `at` into `into`: all of them, or as many as
// the file holds there. The host's error raises the failure naming `name`.
size_t readAt(int fd, void* into, size_t count, off_t at, const std::string& name);

// Writes all of `bytes` at `at`. The host's error (a full disk) raises the
// failure naming `name`.
void writeAt(int fd, std::string_view bytes, off_t at, const std::string& name);

}  // namespace kv
