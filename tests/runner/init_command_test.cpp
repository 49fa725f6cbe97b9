// kelvida --init DIR: the built program sets up a working directory from the
// build tree's installed files, keeping whatever is already there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/settings_file.h"
#include "support/temp_dir.h"

namespace kv::test {
namespace {

// Runs the built kelvida with --init through the shell and compares its exit status, its two
// output streams and the files it leaves. Both tests walk a table of cases, and each case gets a
// fresh temporary folder, is prepared by hand, goes through runInit and is then judged from the
// Ended it returns. The first covers set-ups that succeed, with files missing or already there;
// the second covers command lines that must end in status 2 and leave the folder as it was.
struct Ended {
  int status = -1;
  std::string out, err;
};

// The paths are quoted but args is not, so the shell splits it into separate arguments. The
// redirections take effect after the cd, which puts out.txt and err.txt in the test folder, where
// dir.read picks them up.
Ended runInit(const TempDir& dir, const std::string& args) {
  const std::string command = "cd '" + dir.path().string() +
                              "' && env -u TERM '" KV_BINARY_DIR "/kelvida' " + args +
                              " </dev/null >out.txt 2>err.txt";
  const int raw = std::system(command.c_str());
  Ended e;
  // system() returns a wait status, not an exit code. Death by a signal is reported as the shell
  // does, 128 plus its number, so an abort (6) gives 134 and cannot pass for status 0 or 2.
  e.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  e.out = dir.read("out.txt");
  e.err = dir.read("err.txt");
  return e;
}

// The added newline ties the match to the end of a line, so "created work/CLEARANC" is not found
// in a line where that name goes on.
bool mentions(const std::string& text, const std::string& line) {
  return text.find(line + "\n") != std::string::npos;
}

// Expected after every successful --init. EXAMPLE.BAB is left out because it depends on --example.
const char* const kWorkingFiles[] = {"KELVIDA.DTA",  "KPRINT.DRV", "INSTRUCT.TXT",
                                     "INSTRUC2.TXT", "CLEARANC",   "HANDBOOK.TXT"};

TEST(InitCommand, CreatesWhatIsMissingAndNeverOverwrites) {
  struct {
    const char* what;
    const char* dir;                   // relative to the test folder
    std::vector<std::string> already;  // files there before, with own bytes
    bool example;
  } cases[] = {
      {"missing folder, two levels", "unit/work", {}, false},
      {"existing folder, changed configuration kept", "work", {"KELVIDA.DTA"}, false},
      {"example asked, own example kept", "work", {"EXAMPLE.BAB", "CLEARANC"}, true},
      {"example asked, none there", "work", {}, true},
      {"the unit's settings kept", "work", {"kelvida.conf"}, false},
  };
  const std::filesystem::path installed = KV_BINARY_DIR "/dist";
  for (const auto& c : cases) {
    TempDir dir{false};
    const std::filesystem::path work = dir / c.dir;
    // With nothing listed in already, the loop does not run and the working folder does not exist
    // yet, so kelvida has to make it.
    for (const std::string& f : c.already) {
      std::filesystem::create_directories(work);
      // These bytes differ from the installed file's, so an overwrite shows up in the comparison
      // below.
      dir.write(std::string(c.dir) + "/" + f, "the unit's own " + f);
    }
    Ended e = runInit(dir, std::string("--init ") + c.dir + (c.example ? " --example" : ""));
    EXPECT_EQ(e.status, 0) << c.what << ": " << e.err;
    EXPECT_EQ(e.err, "") << c.what;

    std::vector<std::string> expected(std::begin(kWorkingFiles), std::end(kWorkingFiles));
    if (c.example) expected.push_back("EXAMPLE.BAB");
    for (const std::string& f : expected) {
      const std::string shown = std::string(c.dir) + "/" + f;
      const bool was_there = std::find(c.already.begin(), c.already.end(), f) != c.already.end();
      if (was_there) {
        EXPECT_EQ(dir.read(shown), "the unit's own " + f) << c.what << ": " << f << " overwritten";
        EXPECT_TRUE(mentions(e.out, "kept    " + shown + " (already there, not overwritten)"))
            << c.what << ": " << e.out;
      } else {
        EXPECT_EQ(dir.read(shown), dir.read((installed / f).string())) << c.what << ": " << f;
        EXPECT_TRUE(mentions(e.out, "created " + shown)) << c.what << ": " << e.out;
      }
    }
    if (!c.example) {
      EXPECT_FALSE(std::filesystem::exists(work / "EXAMPLE.BAB")) << c.what;
    }
    // The settings file: the unit's own kept, else one that sets nothing,
    // only its owner may write, so that the programs read it.
    const std::string settings = std::string(c.dir) + "/" + kSettingsFileName;
    // Reached only by the case that lists kelvida.conf, so that entry must stay equal to
    // kSettingsFileName.
    if (std::find(c.already.begin(), c.already.end(), kSettingsFileName) != c.already.end()) {
      EXPECT_EQ(dir.read(settings), std::string("the unit's own ") + kSettingsFileName);
      EXPECT_TRUE(mentions(e.out, "kept    " + settings + " (already there, not overwritten)"))
          << e.out;
    } else {
      EXPECT_TRUE(mentions(e.out, "created " + settings)) << c.what << ": " << e.out;
      EXPECT_EQ(dir.read(settings), settingsTemplate());
      struct stat st {};
      ASSERT_EQ(::stat((dir / settings).c_str(), &st), 0);
      // The mask drops the file type bits that st_mode also carries.
      EXPECT_EQ(st.st_mode & 0777, 0644u);
    }
  }
}

TEST(InitCommand, AFolderThatCannotBeMadeOrAWrongLineIsStatusTwo) {
  struct {
    const char* args;
    const char* err_start;
  } cases[] = {
      {"--init plain-file/work", "kelvida: cannot make the working directory plain-file/work: "},
      {"--init plain-file", "kelvida: cannot make the working directory plain-file: "},
      {"--init", "kelvida: option --init needs a value; try --help"},
      {"--init --example", "kelvida: option --init needs a value; try --help"},
      {"--init=", "kelvida: --init needs the folder to set up; try --help"},
      {"--init work extra", "kelvida: unexpected argument 'extra'"},
      {"--init work --init other", "kelvida: --init given twice"},
  };
  for (const auto& c : cases) {
    TempDir dir{false};
    // A regular file in the way makes the folder impossible to create, both at its own path and
    // below it.
    dir.write("plain-file", "not a folder");
    Ended e = runInit(dir, c.args);
    EXPECT_EQ(e.status, 2) << c.args;
    // rfind with position 0 matches only at the start, so whatever follows the given text, such as
    // a reason after the colon, is left open.
    EXPECT_EQ(e.err.rfind(c.err_start, 0), 0u) << c.args << ": " << e.err;
    EXPECT_EQ(e.out, "") << c.args;
    EXPECT_EQ(dir.read("plain-file"), "not a folder") << c.args;
    // For "--init work extra" this shows that the whole line is checked before a folder is made.
    EXPECT_FALSE(std::filesystem::exists(dir / "work")) << c.args;
  }
}

}  // namespace
}  // namespace kv::test
