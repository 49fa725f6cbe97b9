#include "platform/printer_spool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "base/failure.h"
#include "platform/host_files.h"
#include "support/temp_dir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::failureOf;
using test::readHost;
using test::TempDir;

// Sorted because a directory is listed in no set order. Hidden part files and the command log are
// included, so comparing with an exact list also proves nothing else was left. The folder must
// exist, or the iterator throws.
std::vector<fs::path> spoolFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// JOB-YYYYMMDD-HHMMSS-NNN.PRN
bool isJobName(const std::string& n) {
  // A 9 stands for any digit and other characters must match exactly, so
  // JOB-20270102-123615-001.PRN passes. Only the form is checked, not whether the date exists.
  const std::string shape = "JOB-99999999-999999-999.PRN";
  if (n.size() != shape.size()) return false;
  for (size_t i = 0; i < n.size(); ++i) {
    bool ok = shape[i] == '9' ? (n[i] >= '0' && n[i] <= '9') : n[i] == shape[i];
    if (!ok) return false;
  }
  return true;
}

// Used where a test compares a job file with the exact bytes it wrote.
constexpr PrintRendering kRaw{PrintFormat::Raw};

// The failure a call throws, with its cause.
Failure failureFrom(const std::function<void()>& f) {
  try {
    f();
  } catch (const Failure& e) {
    return e;
  }
  // Number 0 stands for no failure, so a test expecting one fails on its number check.
  return Failure(0);
}

// A shell word for a path.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// A path that cannot be examined gives 0, which no expected mode here equals.
mode_t modeOf(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST(SpoolPrinter, EachJobGetsItsOwnPrivateFile) {
  TempDir t{false};
  const fs::path spool = t.path() / "spool";
  // The explicit length of 12 keeps the zero byte and the form feed after it; built from the
  // literal alone, the string would end after 10.
  const std::string job1 = std::string("\x1b@REPORT\r\n\0\x0c", 12);
  {
    SpoolPrinter printer(spool, {}, nullptr, kRaw);
    printer.endJob();  // no job yet: nothing
    EXPECT_FALSE(fs::exists(spool));
    // The job is split in the middle of a word, to show that writes are joined with nothing
    // between them.
    printer.write(job1.substr(0, 5));
    printer.write(job1.substr(5));
    EXPECT_TRUE(printer.inJob());
    // Until the job is whole it lies under a hidden name.
    ASSERT_EQ(spoolFiles(spool).size(), 1u);
    const std::string part = spoolFiles(spool)[0].filename().string();
    // Found at position 0 means the name starts so: a dot, the final name, another dot, then more
    // up to .part. lastJobFile already gives the final name while the job is under way.
    EXPECT_EQ(part.rfind("." + printer.lastJobFile().filename().string() + ".", 0), 0u) << part;
    EXPECT_EQ(part.substr(part.size() - 5), ".part") << part;
    printer.endJob();
    EXPECT_FALSE(printer.inJob());
    printer.write("SECOND");  // ended by the destructor
  }
  // Only the owner may enter the folder or read the jobs, since printed reports are private.
  EXPECT_EQ(modeOf(spool), 0700u);
  auto files = spoolFiles(spool);
  ASSERT_EQ(files.size(), 2u);
  for (const fs::path& f : files) {
    EXPECT_TRUE(isJobName(f.filename().string())) << f;
    EXPECT_EQ(modeOf(f), 0600u);
  }
  // The contents are sorted so the check does not rest on which job's name comes first; job1
  // begins with an escape character and so sorts before SECOND.
  std::vector<std::string> contents{readHost(files[0]), readHost(files[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{job1, "SECOND"}));
}

// JOB-YYYYMMDD-HHMMSS-001-INDIVIDUAL-EXAMPLE.PDF: the job says what it holds.
TEST(SpoolPrinter, AJobIsNamedForWhatItHolds) {
  TempDir t{false};
  const fs::path spool = t.path() / "spool";
  SpoolPrinter printer(spool);  // PDF unless told otherwise
  printer.labelJob(jobLabel("KELVIDA", "INDIVIDUAL", "individual reports", "EXAMPLE.BAB"));
  printer.write("%PDF-");
  printer.endJob();
  const std::string name = printer.lastJobFile().filename().string();
  ASSERT_EQ(name.size(), std::string("JOB-20270102-123615-001-INDIVIDUAL-EXAMPLE.PDF").size())
      << name;
  EXPECT_EQ(name.substr(0, 4), "JOB-");
  // JOB-, eight digits, a dash and six digits make 19 characters. They depend on the clock, so
  // only the rest is compared. The file's extension is dropped from the name but kept in the
  // title.
  EXPECT_EQ(name.substr(19), "-001-INDIVIDUAL-EXAMPLE.PDF");
  EXPECT_EQ(printer.label().title, "KELVIDA individual reports EXAMPLE.BAB");

  struct Case {
    const char* word;
    const char* name_word;
  };
  // Letters are raised to capitals, characters unfit for a file name become underscores one by
  // one, and the word is cut to 24: "../x y" gives three underscores, X, an underscore and Y, and
  // the alphabet ends at X. No path separator can survive into the job's name.
  for (const Case& c :
       {Case{"example", "EXAMPLE"}, Case{"../x y", "___X_Y"}, Case{"M\x9aLLER", "M_LLER"},
        Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWX"}, Case{"", ""}})
    EXPECT_EQ(jobNameWord(c.word), c.name_word) << c.word;
}

TEST(SpoolPrinter, NoSpoolFolderNamesWhy) {
  TempDir t{false};
  std::ofstream(t.path() / "file") << "x";
  struct Case {
    fs::path spool;
    std::string cause;
  };
  // Only the spool folder itself is made, not a missing parent. In the second case the parent is a
  // plain file, which gives a different reason.
  for (const Case& c :
       {Case{t.path() / "missing" / "spool", "cannot make spool folder " +
                                                 (t.path() / "missing" / "spool").string() +
                                                 ": no such file or directory"},
        Case{t.path() / "file" / "spool", "cannot make spool folder " +
                                              (t.path() / "file" / "spool").string() +
                                              ": not a directory"}}) {
    // The folder is not touched until something is written, so constructing the printer succeeds
    // even here.
    SpoolPrinter printer(c.spool);
    const Failure f = failureFrom([&] { printer.write("X"); });
    EXPECT_EQ(f.number, kDeviceFault);
    EXPECT_EQ(f.cause, c.cause);
    EXPECT_FALSE(printer.inJob());
  }
}

TEST(SpoolPrinter, TheSeamIsAskedBeforeEveryWrite) {
  TempDir t{false};
  int calls = 0;
  FaultSeam seam;
  seam.fail = [&](FaultSeam::Op op, const std::string& name) {
    if (op != FaultSeam::Op::PrinterWrite) return 0;
    EXPECT_EQ(name, "LPT1");
    // Only printer writes are counted: A is the first, B the second and refused, C the third. The
    // refusal keeps B out of the file but leaves the job open, so the result is AC.
    return ++calls == 2 ? kDeviceTimeout : 0;
  };
  SpoolPrinter printer(t.path() / "spool", {}, &seam, kRaw);
  printer.write("A");
  EXPECT_EQ(failureOf([&] { printer.write("B"); }), kDeviceTimeout);
  printer.write("C");
  printer.endJob();
  auto files = spoolFiles(t.path() / "spool");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(readHost(files[0]), "AC");
}

// A raw job cut short by a full disk leaves nothing under a job's name, and
// the failure names the disk, not the printer.
TEST(SpoolPrinter, AFullDiskPartWayThroughARawJobIsDiskFullOfTheSpoolFolder) {
  TempDir t{false};
  const fs::path spool = t.path() / "spool";
  int writes = 0;
  FaultSeam seam;
  seam.fail = [&](FaultSeam::Op op, const std::string&) {
    // The count grows only for Write, and only the third fails: pages 1 and 2 reach the part file,
    // page 3 does not.
    return op == FaultSeam::Op::Write && ++writes == 3 ? kDiskFull : 0;
  };
  SpoolPrinter printer(spool, {}, &seam, kRaw);
  printer.write("PAGE 1\r\n");
  printer.write("PAGE 2\r\n");
  const Failure f = failureFrom([&] { printer.write("PAGE 3\r\n"); });
  EXPECT_EQ(f.number, kDiskFull);
  EXPECT_EQ(f.cause, "spool folder " + spool.string());
  EXPECT_FALSE(printer.inJob());
  // The part file is gone and just the log is left, holding the reason.
  EXPECT_EQ(spoolFiles(spool), std::vector<fs::path>{printer.commandLog()});
  EXPECT_NE(readHost(printer.commandLog()).find("failed: spool folder " + spool.string() + "\n"),
            std::string::npos);
}

// What a signal that ends the program in the middle of a job leaves: no
// spool file of the job, raw or rendered, and nothing printed by the
// command; a job already ended stays.
TEST(SpoolPrinter, ASignalInTheMiddleOfAJobLeavesNoHalfJob) {
  TempDir t{false};
  SpoolPrinter done(t.path() / "done", {}, nullptr, kRaw);
  done.write("WHOLE");
  done.endJob();
  // Both formats are tried because the job must vanish whether its bytes are kept as given or
  // rendered first.
  for (PrintFormat format : {PrintFormat::Raw, PrintFormat::Text}) {
    const fs::path spool = t.path() / (format == PrintFormat::Raw ? "raw" : "text");
    SpoolPrinter printer(spool, {}, nullptr, PrintRendering{format});
    printer.write("PAGE 1\r\n");
    ASSERT_EQ(spoolFiles(spool).size(), 1u);
    // Takes no printer: it acts on whatever job is under way in the program. The printer then goes
    // out of scope with its job already abandoned and must cope with that.
    abandonPrintJobOnSignal();
    EXPECT_EQ(spoolFiles(spool), std::vector<fs::path>{}) << spool;
  }
  abandonPrintJobOnSignal();  // none under way: nothing
  EXPECT_EQ(readHost(done.lastJobFile()), "WHOLE");

  // A command that prints only at the end of its input.
  const fs::path printed = t.path() / "printed";
  // cat reads until its input ends and only then does mv give the file its final name, so that
  // name appears only if the command ran to completion.
  SpoolPrinter command(t.path() / "spool", "cat > " + quoted(printed) + ".part && mv " +
                                               quoted(printed) + ".part " + quoted(printed));
  command.write("PAGE 1\r\n");
  abandonPrintJobOnSignal();
  EXPECT_EQ(failureOf([&] { command.endJob(); }), kDeviceFault);  // it was stopped
  EXPECT_FALSE(fs::exists(printed));
}

TEST(PrinterCommand, BytesGoThroughThePipeAndTheShellQuotes) {
  TempDir t{false};
  const fs::path out = t.path() / "printed $HOME;x";  // quoted, the shell keeps it
  // The single quotes keep the space, dollar sign and semicolon as part of the file name.
  // status=none silences dd's summary, without which the log checked below would not be empty.
  SpoolPrinter printer(t.path() / "spool", "dd of=" + quoted(out) + " status=none");
  std::string bytes;
  // Runs through all 256 byte values, zero included, more than 270 times, so a byte altered or
  // dropped on the way shows up.
  for (int i = 0; i < 70000; ++i) bytes += char(i % 256);  // more than a pipe holds
  printer.write(bytes);
  printer.endJob();
  EXPECT_EQ(readHost(out), bytes);
  // No spool file: the folder holds only the command's (empty) log.
  EXPECT_EQ(spoolFiles(t.path() / "spool"), std::vector<fs::path>{printer.commandLog()});
  EXPECT_EQ(readHost(printer.commandLog()), "");
  EXPECT_TRUE(printer.lastJobFile().empty());
}

// A stand-in lp that records its arguments, the job's environment and the
// bytes it was given, as the system's lp would take them.
TEST(PrinterCommand, TheCommandGetsTheJobsTitleAndNameInItsEnvironment) {
  TempDir t{false};
  const fs::path lp = t.path() / "lp";
  const fs::path record = t.path() / "record";
  // The unnamed stream closes at the end of the statement. That matters, as Linux refuses to run a
  // file that is still open for writing.
  std::ofstream(lp)
      << "#!/bin/sh\n"
         "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
             record.string() +
             "'\n"
             "printf 'TITLE=%s\\nNAME=%s\\n' \"$KELVIDA_JOB_TITLE\" \"$KELVIDA_JOB_NAME\" >> '" +
             record.string() +
             "'\n"
             "cat > '" +
             record.string() +
             ".job'\n"
             "echo request id is ward-3 >&2\n";
  fs::permissions(lp, fs::perms::owner_all);
  SpoolPrinter printer(t.path() / "spool", quoted(lp) + " -d \"Ward 3\" -t \"$KELVIDA_JOB_TITLE\"",
                       nullptr, PrintRendering{PrintFormat::Pdf});
  printer.labelJob(jobLabel("KELVIDA", "INDIVIDUAL", "individual reports", "EXAMPLE.BAB"));
  printer.write("%PDF-1.3 pages");
  printer.endJob();
  const std::string got = readHost(record);
  // The arguments come one to a line, so "Ward 3" on a single line shows that the shell honoured
  // the quotes in the command. The comparison stops at JOB- because the date and time follow.
  const std::string head =
      "-d\nWard 3\n-t\nKELVIDA individual reports EXAMPLE.BAB\n"
      "TITLE=KELVIDA individual reports EXAMPLE.BAB\nNAME=JOB-";
  EXPECT_EQ(got.substr(0, head.size()), head) << got;
  // The last 28 characters: 27 for the end of the name and one for the line end.
  EXPECT_EQ(got.substr(got.size() - 28), "-001-INDIVIDUAL-EXAMPLE.PDF\n") << got;
  EXPECT_EQ(readHost(record.string() + ".job"), "%PDF-1.3 pages");
  // The script sends this line to standard error, which ends up in the log.
  EXPECT_EQ(readHost(printer.commandLog()), "request id is ward-3\n");
}

// A print that fails says why, on the screen and in the log.
TEST(PrinterCommand, AFailedPrintNamesItsCause) {
  TempDir t{false};
  struct Case {
    const char* name;
    std::string command;
    std::string cause;
  };
  // The cause is the command's own message when it gave one; otherwise it is built from the first
  // word of the command and how the shell ended. That is why cat is named even where false set the
  // status, or where the shell killed itself.
  const std::vector<Case> cases = {
      {"no such program", "kv-no-such-lp -t \"$KELVIDA_JOB_TITLE\"",
       "cannot start kv-no-such-lp: no such program"},
      {"no such path", "/nonexistent/kv-print",
       "cannot start /nonexistent/kv-print: no such program"},
      {"queue refusing jobs",
       "cat >/dev/null; echo 'lp: Destination \"ward3\" is not accepting jobs.' >&2; exit 1",
       "lp: Destination \"ward3\" is not accepting jobs."},
      {"silent failure", "cat >/dev/null; false", "cat exited with status 1"},
      {"killed", "cat >/dev/null; kill -9 $$", "cat ended by signal 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own folder and so its own log, which keeps one case's message from
    // satisfying the next.
    const fs::path spool = t.path() / c.name;
    SpoolPrinter printer(spool, c.command);
    // Both calls are inside because either may throw: a command that exits without reading can
    // break the pipe during write, while one that reads everything is only found out in endJob.
    const Failure f = failureFrom([&] {
      printer.write(std::string(200000, 'x'));  // may already meet a closed pipe
      printer.endJob();
    });
    EXPECT_EQ(f.number, kDeviceFault);
    EXPECT_EQ(f.cause, c.cause);
    EXPECT_FALSE(printer.inJob());
    const std::string log = readHost(printer.commandLog());
    EXPECT_NE(log.find("failed: " + c.cause + "\n"), std::string::npos) << log;
  }
}

// The log is a fixed name in a folder others may reach: what stands there
// other than this user's own file is refused before the command runs, and
// nothing is written through it.
TEST(PrinterCommand, ALinkOrFifoAtTheLogsNameIsRefused) {
  TempDir t{false};
  const fs::path victim = t.path() / "victim";
  std::ofstream(victim) << "notes";
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> plant;
    const char* what;
  };
  const std::vector<Case> cases = {
      {"link", [&](const fs::path& log) { fs::create_symlink(victim, log); }, "a link"},
      {"dangling link", [&](const fs::path& log) { fs::create_symlink(t.path() / "nowhere", log); },
       "a link"},
      {"fifo", [](const fs::path& log) { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); }, "a FIFO"},
      {"folder", [](const fs::path& log) { fs::create_directory(log); }, "a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path spool = t.path() / c.name;
    // Made beforehand so that something can be planted in it; the printer must accept a spool
    // folder that already exists.
    fs::create_directory(spool);
    const fs::path printed = t.path() / (std::string(c.name) + ".printed");
    SpoolPrinter printer(spool, "cat > " + quoted(printed));
    c.plant(printer.commandLog());
    const Failure f = failureFrom([&] { printer.write("JOB"); });
    EXPECT_EQ(f.number, kDeviceFault);
    EXPECT_EQ(f.cause, printer.commandLog().string() + " is " + c.what + ": remove it to print");
    EXPECT_FALSE(printer.inJob());
    // The shell would create this file on starting the command, even with no input, so its absence
    // proves the command never ran.
    EXPECT_FALSE(fs::exists(printed));
  }
  EXPECT_EQ(readHost(victim), "notes");
  EXPECT_FALSE(fs::exists(t.path() / "nowhere"));
}

TEST(PrinterCommand, ItsOwnOutputIsAppendedToAPrivateLog) {
  TempDir t{false};
  const fs::path spool = t.path() / "spool";
  // Like lp: a line on standard output, and one on standard error.
  SpoolPrinter printer(spool, "wc -c; echo request id is $$ >&2");
  // Two jobs through one printer: the command runs anew for each, and the log must keep the first
  // run's lines when the second is added.
  for (std::string job : {"ABC", "DEFGH"}) {
    printer.write(job);
    printer.endJob();
  }
  std::string log = readHost(printer.commandLog());
  // wc counts 3 bytes for ABC and 5 for DEFGH. The process number printed after each differs from
  // run to run, so the checks stop short of it.
  EXPECT_EQ(log.substr(0, 2), "3\n") << log;
  EXPECT_NE(log.find("5\nrequest id is "), std::string::npos) << log;
  EXPECT_EQ(modeOf(printer.commandLog()), 0600u);
  EXPECT_EQ(printer.jobDestination(),
            "COMMAND wc -c; echo request id is $$ >&2 (LOG " + printer.commandLog().string() + ")");

  // Without a command the destination is the finished file, so it is asked for after endJob.
  SpoolPrinter files(t.path() / "files");
  files.write("X");
  files.endJob();
  EXPECT_EQ(files.jobDestination(), "FILE " + files.lastJobFile().string());
}

}  // namespace
}  // namespace kv
