// kelvida.conf: every key, what is wrong in it named with its line, the
// command line over it, and a file that others could have written ignored.
#include "platform/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "support/temp_dir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A working directory holding kelvida.conf with `text`, mode 0644.
struct WorkingDir {
  TempDir dir{false};
  explicit WorkingDir(const std::string& text) {
    ::chmod(dir.path().c_str(), 0755);
    dir.write(kSettingsFileName, text);
    ::chmod(file().c_str(), 0644);
  }
  fs::path file() const { return dir / kSettingsFileName; }
  PlatformOptions options(const std::vector<std::string>& words,
                          std::vector<std::string>& warnings) const {
    return platformOptionsWithSettings(parseCommandLine(words, true), dir.path(), warnings);
  }
};

TEST(SettingsFile, EveryKeyIsReadAndTheCommandLineOverridesIt) {
  WorkingDir w(
      "# the ward's printer\n"
      "print-to = raw\n"
      "  print-command =  lp -d \"Ward 3\" -t \"$KELVIDA_JOB_TITLE\"  \n"
      "paper=letter\n"
      "\n"
      "spool = jobs\n");
  std::vector<std::string> warnings;
  PlatformOptions o = w.options({}, warnings);
  EXPECT_EQ(warnings, std::vector<std::string>{});
  EXPECT_EQ(o.rendering, (PrintRendering{PrintFormat::Raw, PaperSize::Letter}));
  EXPECT_EQ(o.printer_command, "lp -d \"Ward 3\" -t \"$KELVIDA_JOB_TITLE\"");
  EXPECT_EQ(spoolFolder(o), w.dir / "jobs");

  o = w.options(
      {"--print-to=text", "--paper", "a4", "--spool=/tmp/other", "--printer-command", "lpr"},
      warnings);
  EXPECT_EQ(warnings, std::vector<std::string>{});
  EXPECT_EQ(o.rendering, (PrintRendering{PrintFormat::Text, PaperSize::A4}));
  EXPECT_EQ(o.printer_command, "lpr");
  EXPECT_EQ(spoolFolder(o), "/tmp/other");

  // An empty print command in the file means none.
  WorkingDir none("print-command =\n");
  EXPECT_EQ(none.options({}, warnings).printer_command, "");
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

// What is wrong is named with its line and left out; the rest is read and
// the program starts with the defaults for what was left out.
TEST(SettingsFile, UnknownKeysAndBadValuesAreNamedWithTheirLineAndIgnored) {
  WorkingDir w(
      "colour = none\n"
      "print-to = ps\n"
      "paper = legal\n"
      "just words\n"
      "spool =\n"
      "print-command = lpr\n");
  std::vector<std::string> warnings;
  const PlatformOptions o = w.options({}, warnings);
  EXPECT_EQ(
      warnings,
      (std::vector<std::string>{
          "kelvida.conf:1: unknown setting 'colour' ignored",
          "kelvida.conf:2: bad value 'ps' for print-to (--print-to wants raw, pdf or text), "
          "the default is kept",
          "kelvida.conf:3: bad value 'legal' for paper (--paper wants a4 or letter), the default "
          "is kept",
          "kelvida.conf:4: no '=' in \"just words\", line ignored",
          "kelvida.conf:5: bad value '' for spool (spool needs a value), the default is kept",
      }));
  EXPECT_EQ(o.rendering.format, PrintFormat::Pdf);
  EXPECT_EQ(spoolFolder(o), w.dir / "spool");
  EXPECT_EQ(o.printer_command, "lpr");

  // No file: nothing read, nothing said.
  TempDir empty{false};
  std::vector<std::string> none;
  EXPECT_EQ(
      platformOptionsWithSettings(parseCommandLine({}, true), empty.path(), none).rendering.format,
      PrintFormat::Pdf);
  EXPECT_EQ(none, std::vector<std::string>{});
}

// The file can name a command: read only while nobody else could have
// written it or put another in its place.
TEST(SettingsFile, AFileOthersCouldHaveWrittenIsIgnoredSayingWhy) {
  const uid_t me = ::geteuid();
  struct Case {
    const char* name;
    mode_t file_mode, folder_mode;
    uid_t reader;     // who reads it
    std::string why;  // empty: read
  };
  const std::vector<Case> cases = {
      {"own file", 0644, 0755, me, ""},
      {"read-only file", 0400, 0700, me, ""},
      {"group may write it", 0664, 0755, me, "others may write it (mode 0664)"},
      {"anyone may write it", 0646, 0755, me, "others may write it (mode 0646)"},
      {"folder open to all", 0644, 0777, me, "others may write its folder @ (mode 0777)"},
      {"folder open to the group", 0644, 0775, me, "others may write its folder @ (mode 0775)"},
      {"sticky folder", 0644, 01777, me, ""},
      {"another user's file", 0644, 0755, me + 1,
       me == 0 ? "" : "it belongs to user " + std::to_string(me) + ", not to you or root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkingDir w("print-to = raw\n");
    ::chmod(w.file().c_str(), c.file_mode);
    ::chmod(w.dir.path().c_str(), c.folder_mode);
    const Settings s = readSettings(w.file(), c.reader);
    std::string why = c.why;
    if (size_t at = why.find('@'); at != std::string::npos)
      why.replace(at, 1, w.dir.path().string());
    if (why.empty()) {
      EXPECT_EQ(s.warnings, std::vector<std::string>{});
      EXPECT_EQ(s.options.size(), 1u);
    } else {
      EXPECT_EQ(s.warnings, std::vector<std::string>{"kelvida.conf ignored: " + why});
      EXPECT_EQ(s.options.size(), 0u);
    }
    ::chmod(w.dir.path().c_str(), 0755);
  }

  // A FIFO there is no file, and reading it never waits.
  TempDir dir{false};
  ASSERT_EQ(::mkfifo((dir / kSettingsFileName).c_str(), 0600), 0);
  EXPECT_EQ(readSettings(dir / kSettingsFileName, me).warnings,
            std::vector<std::string>{"kelvida.conf ignored: it is not a plain file"});
}

// The file --init writes sets nothing, and each of its examples, with its
// '#' taken away, is a setting the programs take.
TEST(SettingsFile, TheCommentedFileHoldsAWorkingExampleOfEveryKey) {
  const std::string text = settingsTemplate();
  WorkingDir w(text);
  Settings s = readSettings(w.file(), ::geteuid());
  EXPECT_EQ(s.warnings, std::vector<std::string>{});
  EXPECT_EQ(s.options.size(), 0u);
  for (const SettingKey& k : settingKeys()) {
    SCOPED_TRACE(k.key);
    const std::string example = std::string("#") + k.key + " = " + k.example + "\n";
    const size_t at = text.find(example);
    ASSERT_NE(at, std::string::npos) << text;
    std::string uncommented = text;
    uncommented.erase(at, 1);
    WorkingDir one(uncommented);
    s = readSettings(one.file(), ::geteuid());
    EXPECT_EQ(s.warnings, std::vector<std::string>{});
    ASSERT_EQ(s.options.size(), 1u);
    EXPECT_EQ(s.options[0], (std::pair<std::string, std::string>{k.option, k.example}));
  }
}

}  // namespace
}  // namespace kv
