#include "runner/init_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <system_error>

#include "platform/settings_file.h"

#include "platform/options.h"

namespace kv {

namespace {

// What a working directory starts from: the configuration, the printer
// list, the instruction sheets and the handbook KV-TOOL shows (entry 12).
constexpr const char* kWorkingFiles[] = {"KELVIDA.DTA",  "KPRINT.DRV", "INSTRUCT.TXT",
                                         "INSTRUC2.TXT", "CLEARANC",   "HANDBOOK.TXT"};
constexpr const char* kExampleFile = "EXAMPLE.BAB";

}  // namespace

int runInitCommand(const CommandLine& line, const std::filesystem::path& installed,
                   std::ostream& out, std::ostream& err) {
  namespace fs = std::filesystem;
  const std::string dir_word = line.value("--init");
  const bool example = line.has("--example");
  if (dir_word.empty()) {
    err << "kelvida: --init needs the folder to set up; try --help\n";
    return 2;
  }
  if (installed.empty()) {
    err << "kelvida: the installed files (share/kelvida beside the program) are missing\n";
    return 2;
  }

  const fs::path dir(dir_word);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    err << "kelvida: cannot make the working directory " << dir_word << ": "
        << (ec ? ec.message() : "not a directory") << "\n";
    return 2;
  }

  std::vector<const char*> names(std::begin(kWorkingFiles), std::end(kWorkingFiles));
  if (example) names.push_back(kExampleFile);
  int status = 0;
  for (const char* name : names) {
    const fs::path target = dir / name;
    // Anything already there, even a dangling link, is the unit's own.
    if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) {
      out << "kept    " << target.string() << " (already there, not overwritten)\n";
      continue;
    }
    ec.clear();
    if (fs::copy_file(installed / name, target, fs::copy_options::none, ec)) {
      out << "created " << target.string() << "\n";
    } else {
      err << "kelvida: cannot copy " << (installed / name).string() << " to " << target.string()
          << ": " << ec.message() << "\n";
      status = 2;
    }
  }
  // The settings, every one commented out: made with O_EXCL, so a file or
  // link already there stays, and writable by the owner alone, as the
  // programs read it only so.
  const fs::path settings = dir / kSettingsFileName;
  const int fd =
      ::open(settings.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EEXIST) {
    out << "kept    " << settings.string() << " (already there, not overwritten)\n";
  } else {
    const std::string text = settingsTemplate();
    const bool written =
        fd >= 0 && ::fchmod(fd, 0644) == 0 &&
        ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
        ::fsync(fd) == 0;
    const int err_no = errno;
    if (fd >= 0) ::close(fd);
    if (written) {
      out << "created " << settings.string() << "\n";
    } else {
      if (fd >= 0) ::unlink(settings.c_str());
      err << "kelvida: cannot write " << settings.string() << ": " << std::strerror(err_no) << "\n";
      status = 2;
    }
  }
  if (status == 0) out << "start kelvida in " << dir_word << " to work there\n";
  return status;
}

}  // namespace kv
