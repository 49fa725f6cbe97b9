/*
 * Checks that print jobs reach either a spool file or a command's standard input, and what is left
 * when one of them fails. A job opens with the first write and closes with endJob or with the
 * destructor, so the tests read results after one of these. Host files are then read directly for
 * contents, names and modes. Failures from the spool folder, the command and the seam are compared
 * as numbers through failureOf.
 */
#include "platform/printer_spool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>


#include "base/failure.h"
#include "platform/host_files.h"
#include "support/temp_dir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::failureOf;
using test::readHost;
using test::TempDir;

// Sorted, because directory iteration has no fixed order.
std::vector<fs::path> spoolFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// JOB-YYYYMMDD-HHMMSS-NNN.PRN
bool isJobName(const std::string& n) {
  // A 9 in the shape stands for any digit; other characters must match exactly.
  const std::string shape = "JOB-99999999-999999-999.PRN";
  if (n.size() != shape.size()) return false;
  for (size_t i = 0; i < n.size(); ++i) {
    bool ok = shape[i] == '9' ? (n[i] >= '0' && n[i] <= '9') : n[i] == shape[i];
    if (!ok) return false;
  }
  return true;
}

// A file that cannot be examined gives 0, which differs from the modes expected here, so the
// comparison fails.
mode_t modeOf(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST(SpoolPrinter, EachJobGetsItsOwnPrivateFile) {
  TempDir t{false};
  const fs::path spool = t.path() / "spool";
  // The length 12 is given because the text holds a NUL: two bytes, the six of REPORT, the line
  // end, the NUL and the form feed.
  const std::string job1 = std::string("\x1b@REPORT\r\n\0\x0c", 12);
  {
    SpoolPrinter printer(spool);
    printer.endJob();  // no job yet: nothing
    EXPECT_FALSE(fs::exists(spool));
    // Two writes within one job must join into one file; the cut falls in the middle of the word
    // REPORT.
    printer.write(job1.substr(0, 5));
    printer.write(job1.substr(5));
    EXPECT_TRUE(printer.inJob());
    printer.endJob();
    EXPECT_FALSE(printer.inJob());
    printer.write("SECOND");  // ended by the destructor
  }
  EXPECT_EQ(modeOf(spool), 0700u);
  auto files = spoolFiles(spool);
  ASSERT_EQ(files.size(), 2u);
  for (const fs::path& f : files) {
    EXPECT_TRUE(isJobName(f.filename().string())) << f;
    EXPECT_EQ(modeOf(f), 0600u);
  }
  // The contents are sorted too, so the test does not depend on which job's name comes first.
  std::vector<std::string> contents{readHost(files[0]), readHost(files[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{job1, "SECOND"}));
}

// The parent folder is missing as well. The first test shows that a missing last folder is
// created, but not a whole path.
TEST(SpoolPrinter, NoSpoolFolderIsPrinterNotReady) {
  TempDir t{false};
  SpoolPrinter printer(t.path() / "missing" / "spool");
  EXPECT_EQ(failureOf([&] { printer.write("X"); }), kDeviceFault);
  EXPECT_FALSE(printer.inJob());
}

TEST(SpoolPrinter, TheSeamIsAskedBeforeEveryWrite) {
  TempDir t{false};
  int calls = 0;
  FaultSeam seam;
  seam.fail = [&](FaultSeam::Op op, const std::string& name) {
    EXPECT_EQ(op, FaultSeam::Op::PrinterWrite);
    EXPECT_EQ(name, "LPT1");
    return ++calls == 2 ? kDeviceTimeout : 0;
  };
  SpoolPrinter printer(t.path() / "spool", {}, &seam);
  printer.write("A");
  // A refused write puts nothing in the job but does not end it: C goes to the same file, which
  // then holds "AC".
  EXPECT_EQ(failureOf([&] { printer.write("B"); }), kDeviceTimeout);
  printer.write("C");
  printer.endJob();
  auto files = spoolFiles(t.path() / "spool");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(readHost(files[0]), "AC");
}

// What a signal that ends the program in the middle of a job leaves: no
// spool file of the job, raw or rendered, and nothing printed by the
// command; a job already ended stays.
TEST(SpoolPrinter, ASignalInTheMiddleOfAJobLeavesNoHalfJob) {
  TempDir t{false};
  SpoolPrinter done(t.path() / "done");
  done.write("WHOLE");
  done.endJob();
  // Rendered output goes through a different format, so both are interrupted after their file
  // exists.
  for (PrintFormat format : {PrintFormat::Raw, PrintFormat::Text}) {
    const fs::path spool = t.path() / (format == PrintFormat::Raw ? "raw" : "text");
    SpoolPrinter printer(spool, {}, nullptr, PrintRendering{format});
    printer.write("PAGE 1\r\n");
    ASSERT_EQ(spoolFiles(spool).size(), 1u);
    abandonPrintJobOnSignal();
    EXPECT_EQ(spoolFiles(spool), std::vector<fs::path>{}) << spool;
  }
  abandonPrintJobOnSignal();  // none under way: nothing
  EXPECT_EQ(readHost(done.lastJobFile()), "WHOLE");

  // A command that prints only at the end of its input.
  const fs::path printed = t.path() / "printed";
  // The path after the script becomes $0 in the shell. cat reads until its input ends, and the
  // final name appears only after that, so a command stopped earlier leaves no file under it.
  SpoolPrinter command(t.path() / "spool", {"sh", "-c", "cat > \"$0.part\" && mv \"$0.part\" \"$0\"", printed.string()});
  command.write("PAGE 1\r\n");
  abandonPrintJobOnSignal();
  EXPECT_EQ(failureOf([&] { command.endJob(); }), kDeviceFault);  // it was stopped
  EXPECT_FALSE(fs::exists(printed));
}

TEST(PrinterCommand, BytesGoThroughThePipeWithoutAShell) {
  TempDir t{false};
  const fs::path out = t.path() / "printed $HOME;x";  // a shell would mangle this name
  SpoolPrinter printer(t.path() / "spool", {"dd", "of=" + out.string(), "status=none"});
  std::string bytes;
  for (int i = 0; i < 70000; ++i) bytes += char(i % 256);  // more than a pipe holds
  printer.write(bytes);
  printer.endJob();
  // The output is read straight after endJob, which therefore has to wait until the command has
  // finished.
  EXPECT_EQ(readHost(out), bytes);
  // No spool file: the folder holds only the command's (empty) log.
  EXPECT_EQ(spoolFiles(t.path() / "spool"), std::vector<fs::path>{printer.commandLog()});
  EXPECT_EQ(readHost(printer.commandLog()), "");
  EXPECT_TRUE(printer.lastJobFile().empty());
}

TEST(PrinterCommand, ACommandThatFailsIsPrinterNotReady) {
  TempDir t{false};
  {
    SpoolPrinter printer(t.path() / "spool", {"false"});
    EXPECT_EQ(failureOf([&] {
                printer.write(std::string(200000, 'x'));  // may already meet a closed pipe
                printer.endJob();
              }),
              kDeviceFault);
    EXPECT_FALSE(printer.inJob());
  }
  // A command that cannot be started is reported by the first write and opens no job, while one
  // that starts and then fails may be noticed only at endJob.
  SpoolPrinter missing(t.path() / "spool", {"/nonexistent/kv-print"});
  EXPECT_EQ(failureOf([&] { missing.write("X"); }), kDeviceFault);
  EXPECT_FALSE(missing.inJob());
}

TEST(PrinterCommand, ItsOwnOutputIsAppendedToAPrivateLog) {
  TempDir t{false};
  const fs::path spool = t.path() / "spool";
  // Like lp: a line on standard output, and one on standard error.
  SpoolPrinter printer(spool, {"sh", "-c", "wc -c; echo request id is $$ >&2"});
  // wc counts 3 bytes for ABC and 5 for DEFGH, so the log shows one count per job, in order, with
  // the second job added after the first.
  for (std::string job : {"ABC", "DEFGH"}) {
    printer.write(job);
    printer.endJob();
  }
  std::string log = readHost(printer.commandLog());
  EXPECT_EQ(log.substr(0, 2), "3\n") << log;
  // The text stops before the process number, which differs from run to run.
  EXPECT_NE(log.find("5\nrequest id is "), std::string::npos) << log;
  EXPECT_EQ(modeOf(printer.commandLog()), 0600u);
  EXPECT_EQ(printer.jobDestination(),
            "COMMAND sh -c wc -c; echo request id is $$ >&2 (LOG " + printer.commandLog().string() + ")");

  SpoolPrinter files(t.path() / "files");
  files.write("X");
  files.endJob();
  EXPECT_EQ(files.jobDestination(), "FILE " + files.lastJobFile().string());
}

}  // namespace
}  // namespace kv
