#pragma once
// The printer: each print job goes to its own spool file, or through a pipe
// to a configured print command run without a shell, whose own output goes
// to a log in the spool folder. A rendered job (PDF, plain text) is written
// through a temporary name and renamed when it is whole.
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/fault_seam.h"
#include "platform/printer_port.h"

namespace kv {

class SpoolPrinter : public PrinterPort {
 public:
  // `spool_dir`: the folder for spool files (created 0700 at the first job;
  // files 0600, as reports carry patient data). `command`: when not empty,
  // jobs are piped to this program instead (e.g. {"lp", "-o", "raw"}).
  // `rendering`: what each job becomes (spool files end in .PRN, .PDF or
  // .TXT). Ignores SIGPIPE so that a print command that dies gives Failure 25.
  SpoolPrinter(std::filesystem::path spool_dir, std::vector<std::string> command = {},
               const FaultSeam* seam = nullptr, PrintRendering rendering = {});
  ~SpoolPrinter() override;  // ends an unfinished job
  SpoolPrinter(const SpoolPrinter&) = delete;
  SpoolPrinter& operator=(const SpoolPrinter&) = delete;

  // Starts a job at its first byte. Failure 25 ("PRINTER NOT READY") when the
  // spool file cannot be written or the command cannot be started or has
  // gone. The fault seam is asked (Op::PrinterWrite, "LPT1") first.
  void write(std::string_view bytes) override;
  // Ends the job: the spool file is synced and closed, or the command's pipe
  // closed and the command waited for. Failure 25 when that fails or the
  // command exits non-zero. No-op without a job. A rendered spool file
  // is renamed to its name only now; a failure removes it, and the seam is
  // also asked before its write (Op::Write), sync and rename.
  void endJob() override;
  PrintRendering rendering() const override { return rendering_; }

  bool inJob() const override { return fd_ >= 0; }
  // "FILE <spool file>" or "COMMAND <command> (LOG <log file>)".
  std::string jobDestination() const override;
  // The print command's standard output and error are appended here
  // (0600), never shown on the terminal.
  std::filesystem::path commandLog() const { return spool_dir_ / kCommandLogName; }
  static constexpr const char* kCommandLogName = "PRINTCMD.LOG";
  // The spool file of the current or last job (empty when piping).
  const std::filesystem::path& lastJobFile() const { return job_file_; }

 private:
  void startJob();
  int openCommandLog() const;
  void abandonJob() noexcept;
  bool rendersFile() const { return rendering_.format != PrintFormat::Raw && command_.empty(); }
  [[noreturn]] void failRenderedFile(const std::string& why);

  std::filesystem::path spool_dir_;
  std::vector<std::string> command_;
  const FaultSeam* seam_;
  PrintRendering rendering_;
  int fd_ = -1;
  pid_t child_ = -1;
  std::filesystem::path job_file_;
  std::filesystem::path part_file_;  // a rendered job's file until it is whole
};

// Ends the print job under way, if any, for a program that a signal is
// about to end: its spool file is removed, so that no job cut short lies
// in the spool folder under a job's name, and the print command is stopped,
// so that half a job does not reach the paper. Async-signal-safe.
void abandonPrintJobOnSignal() noexcept;

}  // namespace kv
