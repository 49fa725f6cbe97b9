/*
 * Turns the settings file into the same option pairs the command line gives, so that
 * platformOptions judges both. readSettings first asks settingsDistrust about the file and its
 * folders, then checks each line by itself; a refused line costs a warning, not the rest of the
 * file. platformOptionsWithSettings puts the accepted pairs before those of the command line. The
 * table in settingKeys serves both the reading and the template, so a key added there appears in
 * both.
 */
#include "platform/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "base/failure.h"

namespace kv {

const std::vector<SettingKey>& settingKeys() {
  // A meaning that runs over several lines carries its own "# " after each line break, since
  // settingsTemplate puts one before the first line only. Without it the rest would be read as
  // settings.
  static const std::vector<SettingKey> keys = {
      {"print-to", "--print-to",
       "What each print job becomes: pdf (PDF pages, the default), raw (the\n"
       "# printer's own byte stream with its control strings) or text.",
       "pdf"},
      {"print-command", "--printer-command",
       "A shell command each print job is piped to instead of a file in the\n"
       "# spool folder, run by sh -c; it finds the job's title in\n"
       "# $KELVIDA_JOB_TITLE and the spool file's name in $KELVIDA_JOB_NAME.",
       "lp -d \"Ward 3\" -t \"$KELVIDA_JOB_TITLE\""},
      {"paper", "--paper",
       "The paper of the PDF pages: a4 or letter (default: $PAPERSIZE, then\n"
       "# /etc/papersize, then a4).",
       "a4"},
      {"spool", "--spool",
       "The folder for the print jobs and PRINTCMD.LOG (default: spool in the\n"
       "# working directory).",
       "spool"},
  };
  return keys;
}

namespace {

std::string trimmed(const std::string& text) {
  // '\r' counts as blank, so a file with CRLF line ends reads the same: " a4\r" starts at 1, ends
  // at 2 and gives "a4".
  const size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

const SettingKey* keyNamed(const std::string& key) {
  for (const SettingKey& k : settingKeys())
    if (key == k.key) return &k;
  return nullptr;
}

std::string octal(mode_t mode) {
  char text[8];
  // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100664 becomes
  // "0664". Four digits at most, so the buffer suffices.
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Why a folder lets others replace what it holds, empty when it does not.
std::string folderDistrust(const std::filesystem::path& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return {};
  // Mode 0775 gives a reason and 1777 none: in a sticky folder, users cannot rename or remove
  // files that belong to others.
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX))
    return "others may write its folder " + folder.string() + " (mode " + octal(st.st_mode) + ")";
  return {};
}

}  // namespace

std::string settingsDistrust(const std::filesystem::path& file, uid_t uid) {
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO; the fstat below
  // then turns it down as no plain file.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "it cannot be read";
  struct stat st {};
  const bool seen = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!seen || !S_ISREG(st.st_mode)) return "it is not a plain file";
  if (st.st_uid != uid && st.st_uid != 0)
    return "it belongs to user " + std::to_string(st.st_uid) + ", not to you or root";
  if (st.st_mode & (S_IWGRP | S_IWOTH))
    return "others may write it (mode " + octal(st.st_mode) + ")";
  // Made absolute because a bare file name has an empty parent path, which stat could not look up.
  const std::filesystem::path name = std::filesystem::absolute(file);
  std::string why = folderDistrust(name.parent_path());
  std::error_code ec;
  // Through a link the file may lie in another folder, and whoever can write there can replace it
  // too, so that folder is checked as well.
  const std::filesystem::path real = std::filesystem::canonical(name, ec);
  if (why.empty() && !ec && real.parent_path() != name.parent_path())
    why = folderDistrust(real.parent_path());
  return why;
}

Settings readSettings(const std::filesystem::path& file, uid_t uid) {
  Settings out;
  std::error_code ec;
  // Looks at the name itself, not through a link: a dangling link counts as present and gets a
  // warning, where a missing file passes silently.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return out;
  const std::string name = file.filename().string();
  if (std::string why = settingsDistrust(file, uid); !why.empty()) {
    out.warnings.push_back(name + " ignored: " + why);
    return out;
  }
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  std::string text;
  char buf[4096];
  // Stops taking text in once 1 MiB (1 << 20 bytes) has been gathered, which bounds the memory
  // used.
  for (ssize_t n; fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0 && text.size() < (1 << 20);)
    text.append(buf, static_cast<size_t>(n));
  if (fd >= 0) ::close(fd);

  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string where = name + ":" + std::to_string(number) + ": ";
    const std::string content = trimmed(line);
    if (content.empty() || content[0] == '#') continue;
    // Splits at the first '=', so a value may hold more of them: "print-command = lp -o a=b" keeps
    // "lp -o a=b".
    const size_t eq = content.find('=');
    if (eq == std::string::npos) {
      out.warnings.push_back(where + "no '=' in \"" + content + "\", line ignored");
      continue;
    }
    const std::string key = trimmed(content.substr(0, eq));
    const std::string value = trimmed(content.substr(eq + 1));
    const SettingKey* known = keyNamed(key);
    if (!known) {
      out.warnings.push_back(where + "unknown setting '" + key + "' ignored");
      continue;
    }
    // The value as the command line would take it: refused alike.
    try {
      // Holds this one option only, so a refusal can be put down to this line. The resulting
      // options are dropped; just the Failure matters, and the one thrown here for an empty value
      // ends in the same warning.
      CommandLine alone;
      alone.options.emplace_back(known->option, value);
      if (value.empty() && key != "print-command")
        throw Failure(kIllegalCall, 0, key + " needs a value");
      platformOptions(alone);
    } catch (const Failure& f) {
      out.warnings.push_back(where + "bad value '" + value + "' for " + key + " (" + f.what() +
                             "), the default is kept");
      continue;
    }
    // A key given twice is kept twice, in file order.
    out.options.emplace_back(known->option, value);
  }
  return out;
}

PlatformOptions platformOptionsWithSettings(const CommandLine& line,
                                            const std::filesystem::path& working_dir,
                                            std::vector<std::string>& warnings) {
  Settings settings = readSettings(working_dir / kSettingsFileName, ::geteuid());
  warnings.insert(warnings.end(), settings.warnings.begin(), settings.warnings.end());
  // The command line comes after the file: its value is the one taken.
  CommandLine both = line;
  both.options.insert(both.options.begin(), settings.options.begin(), settings.options.end());
  return platformOptions(both, working_dir);
}

std::string settingsTemplate() {
  std::string text =
      "# kelvida.conf: the settings of this working directory, read by kelvida and\n"
      "# kv-tool when they start here.  One setting a line, key = value; a line\n"
      "# starting with # is a comment.  The command line overrides each setting\n"
      "# (kelvida --help).  As a setting can name a command, this file is read only\n"
      "# while it belongs to you (or root) and nobody else may write it or its\n"
      "# folder.  Remove the # in front of a setting to use it.\n";
  // Each entry comes out as a blank line, its meaning and a line such as "#paper = a4", so an
  // untouched template sets nothing.
  for (const SettingKey& k : settingKeys())
    text += "\n# " + std::string(k.meaning) + "\n#" + k.key + " = " + k.example + "\n";
  return text;
}

}  // namespace kv
