#pragma once
// A whole program on the scripted console against a temporary directory.
#include <filesystem>
#include <fstream>
#include <string>

#include "console/console.h"
#include "console/scripted_terminal.h"
#include "platform/dosfs.h"

namespace kv::test {

// A fresh temporary working directory holding a copy of the installed files.
class TempDir {
 public:
  explicit TempDir(bool with_dist = true);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

struct TestEnv {
  explicit TestEnv(bool with_dist = true)
      : dir(with_dist), fs(DriveMap(dir.path()), &seam), con(term, printer) {}

  TempDir dir;
  FaultSeam seam;
  FileSystem fs;
  ScriptedTerminal term;
  RecordingPrinter printer;
  Console con;

  std::string row(int r) const { return con.screen().rowText(r); }
  // The screen as text, one line per row, for failure messages.
  std::string dump() const;
  int beeps(int hz = 500) const;
};

}  // namespace kv::test
