// The headless commands on inputs no patient file should be, run as the
// real program under a memory limit: a FIFO, a link to /dev/zero, a sparse
// file of 3 GB, and standard output on a full device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "records/patient_record.h"
#include "support/test_env.h"
#include "support/worked_example.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // the sanitizer's shadow memory needs no limit
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

struct Ended {
  int status = -1;
  std::string out, err;
};

// kelvida `args` in `dir` with at most 256 MB of address space (a whole
// file read in would need more), ended after 60 s should it hang; standard
// output to `out_to` ("" a file read back).
Ended runKelvida(const TempDir& dir, const std::string& args, const std::string& out_to = "") {
  const std::string limit = kSanitized ? "" : "ulimit -v 262144 && ";
  const std::string command = "cd '" + dir.path().string() + "' && " + limit +
                              "timeout 60 '" KV_BINARY_DIR "/kelvida' " + args + " </dev/null >" +
                              (out_to.empty() ? "out.txt" : out_to) + " 2>err.txt";
  const int raw = std::system(command.c_str());
  Ended e;
  e.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  if (out_to.empty()) e.out = dir.read("out.txt");
  e.err = dir.read("err.txt");
  return e;
}

std::string record() { return recordBytes(workedExample()); }

constexpr const char* kCommands[] = {"--recalculate", "--export-csv"};

TEST(HeadlessOddInputs, WhatIsNoRegularFileIsRefusedAtOnce) {
  for (const char* command : kCommands) {
    for (const char* what : {"FIFO", "link to /dev/zero"}) {
      SCOPED_TRACE(std::string(command) + " on a " + what);
      TempDir dir;
      if (std::string(what) == "FIFO") {
        ASSERT_EQ(::mkfifo((dir / "P.BAB").c_str(), 0666), 0);
      } else {
        fs::create_symlink("/dev/zero", dir / "P.BAB");
      }
      const Ended e = runKelvida(dir, std::string(command) + " P.BAB");
      EXPECT_EQ(e.status, 2);
      EXPECT_NE(e.err.find("P.BAB: not a regular file"), std::string::npos) << e.err;
      EXPECT_EQ(e.out, "");
      EXPECT_FALSE(fs::exists(dir / "P.CSV"));
    }
  }
}

TEST(HeadlessOddInputs, AHugeSparseFileCostsNoMemoryAndItsTailIsKept) {
  // 3 GB: two studies, then nothing but a few bytes near the end.
  constexpr off_t kSize = off_t(3) << 30;
  const std::string tail = "the end of a huge file";
  for (const char* command : kCommands) {
    SCOPED_TRACE(command);
    TempDir dir;
    dir.write("P.BAB", record() + record());
    {
      const int fd = ::open((dir / "P.BAB").c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), kSize - off_t(tail.size())),
                ssize_t(tail.size()));
      ::close(fd);
    }
    const Ended e = runKelvida(dir, std::string(command) + " P.BAB");
    EXPECT_NE(e.status, 134) << e.err;
    if (std::string(command) == "--export-csv") {
      EXPECT_EQ(e.status, 0) << e.err;
      EXPECT_NE(e.out.find("150 studies written to P.CSV"), std::string::npos) << e.out;
      EXPECT_NE(e.out.find("records 151 to " + std::to_string(kSize / 128) + " left out"),
                std::string::npos)
          << e.out;
    } else {
      // The empty records fail to calculate and stay as they were; the two
      // studies are written back with the rest of the file behind them.
      EXPECT_EQ(e.status, 1) << e.err;
      EXPECT_NE(e.out.find("records 151 to " + std::to_string(kSize / 128) + " kept as they are"),
                std::string::npos);
    }
    ASSERT_EQ(fs::file_size(dir / "P.BAB"), uint64_t(kSize));
    std::string end(tail.size(), '\0');
    const int fd = ::open((dir / "P.BAB").c_str(), O_RDONLY);
    ASSERT_EQ(::pread(fd, end.data(), end.size(), kSize - off_t(end.size())), ssize_t(end.size()));
    ::close(fd);
    EXPECT_EQ(end, tail);
  }
}

TEST(HeadlessOddInputs, AReportThatCannotBeWrittenEndsWithStatusTwo) {
  for (const char* command : kCommands) {
    SCOPED_TRACE(command);
    TempDir dir;
    dir.write("P.BAB", record());
    const Ended e = runKelvida(dir, std::string(command) + " P.BAB", "/dev/full");
    EXPECT_EQ(e.status, 2) << e.err;
    EXPECT_NE(e.err.find("could not be written to standard output"), std::string::npos) << e.err;
  }
}

}  // namespace
}  // namespace kv::test
