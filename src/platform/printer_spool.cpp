#include "platform/printer_spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/failure.h"
#include "platform/own_files.h"
#include "platform/process.h"

namespace kv {

namespace {
const std::string kPrinter = "LPT1";

const char* spoolExtension(PrintFormat format) {
  switch (format) {
    case PrintFormat::Pdf: return "PDF";
    case PrintFormat::Text: return "TXT";
    case PrintFormat::Raw: break;
  }
  return "PRN";
}

bool pathTaken(const std::filesystem::path& file) {
  struct stat st;
  return ::lstat(file.c_str(), &st) == 0;
}

bool diskFull(int err) { return err == ENOSPC || err == EDQUOT; }

// The host's words for an error, as a cause reads them: "read-only file system".
std::string errorText(int err) {
  std::string text = std::strerror(err);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

// What stands at a name where only a plain file of this user may be.
std::string whatStandsThere(const std::filesystem::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return {};
  if (S_ISLNK(st.st_mode)) return "a link";
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (st.st_uid != ::geteuid()) return "another user's file";
  return {};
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

std::string jobNameWord(std::string_view word) {
  std::string out;
  for (char c : word) {
    if (out.size() == 24) break;
    const auto u = static_cast<unsigned char>(c);
    out += std::isalnum(u) && u < 128 ? static_cast<char>(std::toupper(u)) : '_';
  }
  return out;
}

// The log the print command writes to and each failure's cause is kept
// in. Opened so that it is never a link, a FIFO (which would hang the
// print), a device or another user's file: such a thing there refuses
// the job. Without a spool folder the command's messages are dropped
// (returns -1) rather than failing a print that may well reach the paper.
int SpoolPrinter::openCommandLog() {
  if (::mkdir(spool_dir_.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  const std::filesystem::path log = commandLog();
  OwnedFd fd;
  try {
    fd = openOwnName(log, O_WRONLY | O_CREAT | O_APPEND, kCommandLogName);
  } catch (const Failure& f) {
    if (f.number != kNotPlainFile) return -1;
  }
  const std::string there = whatStandsThere(log);
  if (!there.empty()) fail(kDeviceFault, log.string() + " is " + there + ": remove it to print");
  if (fd.isOpen()) ::fchmod(fd.get(), 0600);  // it holds what the jobs were
  return fd.release();
}

void SpoolPrinter::logCause(const std::string& cause) noexcept {
  const std::filesystem::path log = commandLog();
  if (!whatStandsThere(log).empty()) return;  // never into a link, FIFO or device
  try {
    OwnedFd fd = openOwnName(log, O_WRONLY | O_CREAT | O_APPEND, kCommandLogName);
    ::fchmod(fd.get(), 0600);
    const std::string line = "print job " + stamp_ + " failed: " + cause + "\n";
    (void)!::write(fd.get(), line.data(), line.size());
  } catch (const Failure&) {
    // the cause is still on the screen
  }
}

void SpoolPrinter::fail(int number, const std::string& cause) {
  logCause(cause);
  Failure f(number, 0, (number == kDiskFull ? "disk full: " : "printer not ready: ") + cause);
  f.cause = cause;
  throw f;
}

void SpoolPrinter::failFile(int err, const std::string& what) {
  if (diskFull(err)) fail(kDiskFull, "spool folder " + spool_dir_.string());
  fail(kDeviceFault, "cannot write " + what + ": " + errorText(err));
}

std::string SpoolPrinter::jobDestination() const {
  if (command_.empty()) return "FILE " + job_file_.string();
  return "COMMAND " + command_ + " (LOG " + commandLog().string() + ")";
}

SpoolPrinter::SpoolPrinter(std::filesystem::path spool_dir, std::string command,
                           const FaultSeam* seam, PrintRendering rendering)
    : spool_dir_(std::move(spool_dir)), command_(std::move(command)), seam_(seam),
      rendering_(rendering) {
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

// JOB-20270102-123615-001-INDIVIDUAL-EXAMPLE.PDF: when, which of that
// second, what and from which file.
std::string SpoolPrinter::freshJobName(int n) const {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", n);
  std::string name = "JOB-" + stamp_ + "-" + number;
  if (!label_.kind.empty()) name += "-" + jobNameWord(label_.kind);
  std::string file = label_.file.substr(0, label_.file.rfind('.'));
  if (!file.empty()) name += "-" + jobNameWord(file);
  return name + "." + spoolExtension(rendering_.format);
}

void SpoolPrinter::startCommand() {
  int log = openCommandLog();
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) {
    if (log >= 0) ::close(log);
    fail(kDeviceFault, "no pipe to the print command: " + errorText(errno));
  }
  log_start_ = log >= 0 ? ::lseek(log, 0, SEEK_END) : 0;
  child_ =
      startProgram({"/bin/sh", "-c", command_}, p[0], log,
                   {"KELVIDA_JOB_TITLE=" + label_.title, "KELVIDA_JOB_NAME=" + freshJobName(1)});
  ::close(p[0]);
  if (child_ < 0) {
    ::close(p[1]);
    if (log >= 0) ::close(log);
    fail(kDeviceFault, "cannot start /bin/sh: no such program");
  }
  log_fd_ = log;
  fd_ = p[1];
  job_file_.clear();
  armUnfinishedJob(this, {}, child_);
}

void SpoolPrinter::startJob() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  stamp_ = stamp;
  if (!command_.empty()) return startCommand();
  if (::mkdir(spool_dir_.c_str(), 0700) != 0 && errno != EEXIST) {
    const int err = errno;
    if (diskFull(err)) fail(kDiskFull, "spool folder " + spool_dir_.string());
    fail(kDeviceFault, "cannot make spool folder " + spool_dir_.string() + ": " + errorText(err));
  }
  for (int n = 1; n <= 9999; ++n) {
    const std::string name = freshJobName(n);
    std::filesystem::path file = spool_dir_ / name;
    // The job is written under a fresh hidden name beside its own, so it
    // cannot be a link or another user's file, and takes its name only when
    // whole; the name must be free for it.
    if (pathTaken(file)) continue;
    FreshFile part;
    try {
      part = createFreshFile(spool_dir_, "." + name + ".", ".part", name);
    } catch (const Failure& f) {
      const int err = errno;
      if (f.number == kDiskFull) fail(kDiskFull, "spool folder " + spool_dir_.string());
      failFile(err, "spool file " + file.string());
    }
    ::fchmod(part.fd.get(), 0600);  // reports carry patient data
    fd_ = part.fd.release();
    job_file_ = file;
    part_file_ = part.path;
    armUnfinishedJob(this, part_file_, -1);
    return;
  }
  fail(kDeviceFault, "spool folder " + spool_dir_.string() + " holds 9999 jobs of this second");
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
  if (log_fd_ >= 0) ::close(log_fd_);
  log_fd_ = -1;
}

void SpoolPrinter::write(std::string_view bytes) {
  askSeam(seam_, FaultSeam::Op::PrinterWrite, kPrinter);
  if (bytes.empty()) return;
  if (fd_ < 0) startJob();
  if (child_ < 0) {
    try {
      askSeam(seam_, FaultSeam::Op::Write, job_file_.filename().string());
    } catch (const Failure& f) {
      abandonJob();
      if (f.number == kDiskFull) fail(kDiskFull, "spool folder " + spool_dir_.string());
      fail(f.number, f.what());
    }
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      if (child_ > 0) commandStopped();
      abandonJob();
      failFile(err, "spool file " + job_file_.string());
    }
    done += size_t(n);
  }
}

// The command closed its input before the job's end: its own failure (a
// program not found, a queue refusing the job) when it has ended with one
// within half a second, else it is stopped.
void SpoolPrinter::commandStopped() {
  disarmUnfinishedJob(this);
  ::close(fd_);
  fd_ = -1;
  const timespec tick{0, 10 * 1000 * 1000};
  int status = -1;
  for (int i = 0; i < 50 && status < 0; ++i) {
    int raw = 0;
    if (::waitpid(child_, &raw, WNOHANG) == child_)
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    else
      ::nanosleep(&tick, nullptr);
  }
  if (status < 0) {
    ::kill(child_, SIGTERM);
    waitProgram(child_);
  }
  child_ = -1;
  if (status > 0) commandFailed(status);
  if (log_fd_ >= 0) ::close(log_fd_);
  log_fd_ = -1;
  fail(kDeviceFault, "the print command stopped taking the job");
}

// The cause of a command's failure: the program missing, or what it said
// last (lp names a queue that refuses jobs), or its status.
void SpoolPrinter::commandFailed(int status) {
  std::string said;
  if (log_fd_ >= 0) {
    const off_t end = ::lseek(log_fd_, 0, SEEK_END);
    if (end > log_start_) {
      const off_t from = end - log_start_ > 4096 ? end - 4096 : log_start_;
      std::string tail(static_cast<size_t>(end - from), '\0');
      int rd = ::open(commandLog().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      ssize_t n = rd >= 0 ? ::pread(rd, tail.data(), tail.size(), from) : -1;
      if (rd >= 0) ::close(rd);
      tail.resize(n > 0 ? static_cast<size_t>(n) : 0);
      while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
      said = tail.substr(
          tail.find_last_of('\n') == std::string::npos ? 0 : tail.find_last_of('\n') + 1);
    }
    ::close(log_fd_);
    log_fd_ = -1;
  }
  const std::vector<std::string> words = splitCommand(command_);
  const std::string program = words.empty() ? command_ : words[0];
  if (status == 127) fail(kDeviceFault, "cannot start " + program + ": no such program");
  if (status == 126) fail(kDeviceFault, "cannot start " + program + ": not allowed to run it");
  if (!said.empty()) fail(kDeviceFault, said);
  if (status > 128)
    fail(kDeviceFault, program + " ended by signal " + std::to_string(status - 128));
  fail(kDeviceFault, program + " exited with status " + std::to_string(status));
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
    if (status != 0) commandFailed(status);
    if (log_fd_ >= 0) ::close(log_fd_);
    log_fd_ = -1;
    return;
  }
  // A file that cannot be made whole is removed: no half job lies in the
  // spool folder under a job's name.
  const std::string name = job_file_.filename().string();
  if (rendering_.format != PrintFormat::Raw) {
    try {
      askSeam(seam_, FaultSeam::Op::Sync, name);
      askSeam(seam_, FaultSeam::Op::Rename, name);
    } catch (const Failure& f) {
      fd_ = fd;
      abandonJob();
      if (f.number == kDiskFull) fail(kDiskFull, "spool folder " + spool_dir_.string());
      fail(kDeviceFault, f.what());
    }
  }
  int err = ::fsync(fd) == 0 ? 0 : errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(part_file_.c_str(), job_file_.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(part_file_.c_str());
    part_file_.clear();
    failFile(err, "spool file " + job_file_.string());
  }
  part_file_.clear();
}

}  // namespace kv
