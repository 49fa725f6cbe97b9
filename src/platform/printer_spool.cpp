#include "platform/printer_spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>

#include "base/failure.h"
#include "platform/process.h"

namespace kv {

namespace {
const std::string kPrinter = "LPT1";

[[noreturn]] void notReady(const std::string& why) {
  throw Failure(kDeviceFault, 0, "printer not ready: " + why);
}

bool makeSpoolFolder(const std::filesystem::path& dir) {
  return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

const char* spoolExtension(PrintFormat format) {
  switch (format) {
    case PrintFormat::Pdf:
      return "PDF";
    case PrintFormat::Text:
      return "TXT";
    case PrintFormat::Raw:
      break;
  }
  return "PRN";
}

bool pathTaken(const std::filesystem::path& file) {
  struct stat st;
  return ::lstat(file.c_str(), &st) == 0;
}

// The job under way, for abandonPrintJobOnSignal: a signal handler can
// read only plain memory, so the file and the command are copied here
// while `armed` is 0 and armed afterwards.
struct UnfinishedJob {
  volatile sig_atomic_t armed = 0;
  const void* owner = nullptr;
  char file[4096]{};  // empty: no file to remove
  pid_t child = -1;
};
UnfinishedJob g_unfinished;

void armUnfinishedJob(const void* owner, const std::filesystem::path& file, pid_t child) {
  g_unfinished.armed = 0;
  g_unfinished.owner = owner;
  const std::string& name = file.native();
  size_t n = name.size() < sizeof g_unfinished.file ? name.size() : 0;
  name.copy(g_unfinished.file, n);
  g_unfinished.file[n] = '\0';
  g_unfinished.child = child;
  g_unfinished.armed = 1;
}

void disarmUnfinishedJob(const void* owner) {
  if (g_unfinished.owner == owner) g_unfinished.armed = 0;
}
}  // namespace

void abandonPrintJobOnSignal() noexcept {
  if (!g_unfinished.armed) return;
  g_unfinished.armed = 0;
  if (g_unfinished.file[0] != '\0') ::unlink(g_unfinished.file);
  if (g_unfinished.child > 0) ::kill(g_unfinished.child, SIGTERM);
}

// Where the print command's messages go ("request id is ..." would paint
// over the screen). Without a writable log they are dropped rather than
// failing a print that may well reach the paper.
int SpoolPrinter::openCommandLog() const {
  int fd = -1;
  if (makeSpoolFolder(spool_dir_))
    fd = ::open(commandLog().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  return fd;
}

std::string SpoolPrinter::jobDestination() const {
  if (command_.empty()) return "FILE " + job_file_.string();
  std::string command;
  for (const std::string& word : command_) command += (command.empty() ? "" : " ") + word;
  return "COMMAND " + command + " (LOG " + commandLog().string() + ")";
}

SpoolPrinter::SpoolPrinter(std::filesystem::path spool_dir, std::vector<std::string> command,
                           const FaultSeam* seam, PrintRendering rendering)
    : spool_dir_(std::move(spool_dir)), command_(std::move(command)), seam_(seam), rendering_(rendering) {
  // A print command that dies must give a failed write, not end the program.
  std::signal(SIGPIPE, SIG_IGN);
}

SpoolPrinter::~SpoolPrinter() {
  try {
    endJob();
  } catch (const Failure&) {
    // Nobody is left to tell; the job's bytes went as far as they could.
  }
}

void SpoolPrinter::startJob() {
  if (!command_.empty()) {
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) notReady("no pipe");
    int log = openCommandLog();
    child_ = startProgram(command_, p[0], log);
    ::close(p[0]);
    if (log >= 0) ::close(log);
    if (child_ < 0) {
      ::close(p[1]);
      notReady("cannot start " + command_[0]);
    }
    fd_ = p[1];
    job_file_.clear();
    armUnfinishedJob(this, {}, child_);
    return;
  }
  if (!makeSpoolFolder(spool_dir_)) notReady(spool_dir_.string());
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  for (int n = 1; n <= 9999; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "JOB-%s-%03d.%s", stamp, n, spoolExtension(rendering_.format));
    std::filesystem::path file = spool_dir_ / name;
    // A rendered job is written under a hidden name beside its own and
    // takes its name only when whole; the name must be free for it.
    std::filesystem::path part = rendersFile() ? spool_dir_ / ("." + std::string(name) + ".part") : file;
    if (rendersFile() && pathTaken(file)) continue;
    int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      fd_ = fd;
      job_file_ = file;
      part_file_ = rendersFile() ? part : std::filesystem::path();
      armUnfinishedJob(this, part, -1);
      return;
    }
    if (errno != EEXIST) notReady(file.string());
  }
  notReady("spool folder full");
}

void SpoolPrinter::abandonJob() noexcept {
  disarmUnfinishedJob(this);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!part_file_.empty()) ::unlink(part_file_.c_str());
  part_file_.clear();
  if (child_ > 0) {
    ::kill(child_, SIGTERM);  // half a job should not reach the paper
    waitProgram(child_);
  }
  child_ = -1;
}

void SpoolPrinter::write(std::string_view bytes) {
  askSeam(seam_, FaultSeam::Op::PrinterWrite, kPrinter);
  if (bytes.empty()) return;
  if (fd_ < 0) startJob();
  if (rendersFile()) {
    try {
      askSeam(seam_, FaultSeam::Op::Write, job_file_.filename().string());
    } catch (const Failure& f) {
      failRenderedFile(f.what());
    }
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      abandonJob();
      notReady("write failed");
    }
    done += size_t(n);
  }
}

void SpoolPrinter::endJob() {
  if (fd_ < 0) return;
  disarmUnfinishedJob(this);  // every byte is written: the job is whole
  int fd = fd_;
  fd_ = -1;
  if (child_ > 0) {
    ::close(fd);  // end of input for the command
    int status = waitProgram(child_);
    child_ = -1;
    if (status != 0) notReady(command_[0] + " exited with " + std::to_string(status));
    return;
  }
  if (!rendersFile()) {
    bool ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) notReady(job_file_.string());
    return;
  }
  // A rendered file that cannot be made whole is removed: no half job
  // lies in the spool folder under a job's name.
  fd_ = fd;
  const std::string name = job_file_.filename().string();
  try {
    askSeam(seam_, FaultSeam::Op::Sync, name);
    askSeam(seam_, FaultSeam::Op::Rename, name);
  } catch (const Failure& f) {
    failRenderedFile(f.what());
  }
  bool ok = ::fsync(fd) == 0;
  fd_ = -1;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(part_file_.c_str(), job_file_.c_str()) != 0) {
    ::unlink(part_file_.c_str());
    part_file_.clear();
    notReady(job_file_.string());
  }
  part_file_.clear();
}

void SpoolPrinter::failRenderedFile(const std::string& why) {
  abandonJob();
  notReady(why);
}

}  // namespace kv
