#pragma once
// The printer: each print job goes to its own spool file, or through a pipe
// to a configured print command run by the shell, whose own output goes to
// a log in the spool folder. A spool file is written under a hidden name
// and takes its job's name only when it is whole.
#include <sys/types.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fault_seam.h"
#include "platform/printer_port.h"

namespace kv {

class SpoolPrinter : public PrinterPort {
 public:
  // `spool_dir`: the folder for spool files (created 0700 at the first job;
  // files 0600, as reports carry patient data). `command`: when not empty,
  // jobs are piped to this shell command instead (`sh -c`, so quoting
  // works: lp -d "Ward 3" -t "$KELVIDA_JOB_TITLE"); it finds the job's title
  // in KELVIDA_JOB_TITLE and the name its spool file would have in
  // KELVIDA_JOB_NAME. `rendering`: what each job becomes (spool files end in
  // .PRN, .PDF or .TXT). Ignores SIGPIPE so that a print command that dies
  // gives Failure 25.
  SpoolPrinter(std::filesystem::path spool_dir, std::string command = {},
               const FaultSeam* seam = nullptr, PrintRendering rendering = {});
  ~SpoolPrinter() override;  // ends an unfinished job
  SpoolPrinter(const SpoolPrinter&) = delete;
  SpoolPrinter& operator=(const SpoolPrinter&) = delete;

  // Starts a job at its first byte. Every failure carries its cause for
  // the user (Failure::cause) and is kept in the log: Failure 61 ("DISK
  // FULL") naming the spool folder when its disk is full, else Failure 25
  // ("PRINTER NOT READY"): the spool folder cannot be made, the command
  // cannot be started or has gone, a link, FIFO or device stands at the
  // log's name. The fault seam is asked (Op::PrinterWrite, "LPT1") first,
  // and (Op::Write, the job's name) before a spool file's bytes.
  void write(std::string_view bytes) override;
  // Ends the job: the spool file is synced, closed and renamed to its
  // job's name, or the command's pipe closed and the command waited for.
  // Failure when that fails or the command exits non-zero (its cause: the
  // program not found, or the last line it wrote, such as a queue that
  // refuses jobs). No-op without a job. A job that fails is removed; the
  // seam is also asked before a rendered job's sync and rename.
  void endJob() override;
  PrintRendering rendering() const override { return rendering_; }

  bool inJob() const override { return fd_ >= 0; }
  // "FILE <spool file>" or "COMMAND <command> (LOG <log file>)".
  std::string jobDestination() const override;
  // The print command's standard output and error are appended here
  // (0600), never shown on the terminal, and so is each failure's cause.
  std::filesystem::path commandLog() const { return spool_dir_ / kCommandLogName; }
  static constexpr const char* kCommandLogName = "PRINTCMD.LOG";
  // The spool file of the current or last job (empty when piping).
  const std::filesystem::path& lastJobFile() const { return job_file_; }

 private:
  void startJob();
  void startCommand();
  std::string freshJobName(int n) const;
  int openCommandLog();
  void abandonJob() noexcept;
  [[noreturn]] void commandStopped();
  [[noreturn]] void commandFailed(int status);
  [[noreturn]] void fail(int number, const std::string& cause);
  [[noreturn]] void failFile(int err, const std::string& what);
  void logCause(const std::string& cause) noexcept;

  std::filesystem::path spool_dir_;
  std::string command_;
  const FaultSeam* seam_;
  PrintRendering rendering_;
  int fd_ = -1;
  pid_t child_ = -1;
  int log_fd_ = -1;      // the command's log while it runs
  off_t log_start_ = 0;  // where this job's lines begin in it
  std::string stamp_;    // the job's start, YYYYMMDD-HHMMSS
  std::filesystem::path job_file_;
  std::filesystem::path part_file_;  // the job's file until it is whole
};

// The name part of a label word: capitals, digits and '_' only, at most 24
// characters ("example.bab" -> "EXAMPLE_BAB").
std::string jobNameWord(std::string_view word);

// Ends the print job under way, if any, for a program that a signal is
// about to end: its spool file is removed, so that no job cut short lies
// in the spool folder under a job's name, and the print command is stopped,
// so that half a job does not reach the paper. Async-signal-safe.
void abandonPrintJobOnSignal() noexcept;

}  // namespace kv
