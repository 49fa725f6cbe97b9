#include "platform/options.h"

#include "base/failure.h"
#include "platform/process.h"

namespace kv {

namespace {
std::filesystem::path absoluteFrom(const std::filesystem::path& base, const std::string& p) {
  std::filesystem::path path(p);
  return path.is_absolute() ? path : base / path;
}
}  // namespace

PlatformOptions parsePlatformOptions(std::vector<std::string>& args,
                                     const std::filesystem::path& working_dir) {
  PlatformOptions opts{DriveMap(working_dir), {}, {}, {}};
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string key = arg;
    std::string value;
    bool has_value = false;
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      key = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      has_value = true;
    }
    if (key != "--drive" && key != "--printer-command" && key != "--spool") {
      rest.push_back(arg);
      continue;
    }
    opts.all_args.push_back(arg);
    if (!has_value) {
      if (i + 1 >= args.size()) throw Failure(kIllegalCall, 0, "option " + key + " needs a value");
      value = args[++i];
      opts.all_args.push_back(value);
    }
    if (key == "--drive") {
      if (!opts.drives.addOption(value)) throw Failure(kIllegalCall, 0, "--drive wants X=PATH");
    } else if (key == "--printer-command") {
      opts.printer_command = splitCommand(value);
    } else {
      opts.spool_dir = value;
    }
  }
  args = std::move(rest);
  return opts;
}

CommandRequest commandRequest(const std::vector<std::string>& words, size_t max_names,
                              std::string* unexpected) {
  for (const std::string& w : words) {
    if (w == "-h" || w == "--help") return CommandRequest::Help;
    if (w == "--version") return CommandRequest::Version;
  }
  size_t names = 0;
  for (const std::string& w : words) {
    bool option = !w.empty() && w[0] == '-';
    if (option || ++names > max_names) {
      if (unexpected) *unexpected = w;
      return CommandRequest::Usage;
    }
  }
  return CommandRequest::Run;
}

std::filesystem::path spoolFolder(const PlatformOptions& options) {
  if (options.spool_dir.empty()) return options.drives.working_dir / "spool";
  return absoluteFrom(options.drives.working_dir, options.spool_dir);
}

}  // namespace kv
