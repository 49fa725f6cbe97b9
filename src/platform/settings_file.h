#pragma once
// The unit's settings: kelvida.conf in the working directory, read by both
// programs at start. `key = value` lines, '#' at the start of a line begins
// a comment; the keys are the print settings of the command line, which
// overrides them:
//
//   print-to = pdf
//   print-command = lp -d "Ward 3" -t "$KELVIDA_JOB_TITLE"
//   paper = a4
//   spool = spool
//
// (a '#' later in a line is part of the value).
//
// As a setting can name a command, the file is read only when it belongs
// to this user or to root and nobody else may write it, nor its folder
// unless that is sticky; otherwise it is ignored with one line saying why.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/options.h"

namespace kv {

constexpr const char* kSettingsFileName = "kelvida.conf";

// One setting: its key in the file and the command-line option it stands for.
struct SettingKey {
  const char* key;
  const char* option;
  const char* meaning;  // its comment in the file --init writes
  const char* example;  // the value shown there
};
const std::vector<SettingKey>& settingKeys();

struct Settings {
  std::vector<std::pair<std::string, std::string>> options;  // option name, value, in file order
  std::vector<std::string> warnings;  // one line each, without the program's name
};

// Why the file at `file` may not be read ("others may write it"), empty
// when it may. `uid` is this user's.
std::string settingsDistrust(const std::filesystem::path& file, uid_t uid);

// The settings of `file`: nothing and no warning when there is none; a
// file that may not be read gives one warning and no settings; an unknown
// key, a line without '=' or a value the option refuses is named with its
// line in a warning and left out (the default stays).
Settings readSettings(const std::filesystem::path& file, uid_t uid);

// The platform options of the command line over the settings of the
// working directory's kelvida.conf; the settings' warnings are appended to
// `warnings`.
PlatformOptions platformOptionsWithSettings(const CommandLine& line,
                                            const std::filesystem::path& working_dir,
                                            std::vector<std::string>& warnings);

// The file --init writes: every setting commented out, each explained.
std::string settingsTemplate();

}  // namespace kv
