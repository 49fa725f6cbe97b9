// KV-TOOL's instruction sheets through a spool printer that renders its
// jobs: a private PDF or text file per job, read back; and a destination
// that fails leaves no job behind and says why.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "kvtool/tool_env.h"
#include "platform/printer_spool.h"
#include "print/pdf_check.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// Runs the tool against a SpoolPrinter with a folder of its own; printer_seam can make chosen file
// operations fail. Without a command the rendered job stays in that folder, where spoolFiles()
// finds it.
struct RenderingEnv : TestEnv {
  RenderingEnv(PrintRendering rendering, std::string command = {})
      : spool(dir / "spool"), printer(spool, std::move(command), &printer_seam, rendering),
        console(term, printer) {}
  // Prints `copies` copies of the nurse instruction sheet (pre-post-pre)
  // and quits; `check` looks at the screen after the job.
  void printNurseSheet(int copies, std::function<void(const Screen&)> check) {
    // The keys are queued before the tool starts; 2 copies make them "6<ret>A2<ret><ret>". check
    // runs during runKvTool(), ahead of the keys that quit.
    press("6<ret>A" + std::to_string(copies) + "<ret><ret>").then(std::move(check));
    press("<ret>Q<ret>");
    // Running out of scripted keys is an accepted end of the run, not a test failure.
    try {
      runKvTool(console, fs, {}, options);
    } catch (const ScriptEnded&) {}
  }
  std::string screenText() const {
    std::string all;
    for (int r = 1; r <= 25; ++r) all += console.screen().rowText(r) + "\n";
    return all;
  }
  // A spool folder that does not exist counts as empty. The iterator's order is unspecified, so
  // callers expect a single file.
  std::vector<fs::path> spoolFiles() const {
    std::vector<fs::path> files;
    if (fs::exists(spool))
      for (const auto& e : fs::directory_iterator(spool)) files.push_back(e.path());
    return files;
  }
  // getline leaves a carriage return on the line; gridLines() drops it and the text test allows
  // for it.
  std::vector<std::string> sheetLines() const {
    std::vector<std::string> lines;
    std::istringstream in(dir.read("INSTRUCT.TXT"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Members are built in this order, whatever the constructor's list says: printer takes spool and
  // the address of printer_seam, and console takes printer.
  fs::path spool;
  FaultSeam printer_seam;
  SpoolPrinter printer;
  Console console;
  KvToolOptions options;
};

// If stat fails, st stays zeroed and the mode reads 0, which fails the 0600 checks.
mode_t modeOf(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(RenderedDestination, TheInstructionSheetAsAPdfOfOnePagePerCopy) {
  RenderingEnv e({PrintFormat::Pdf, PaperSize::A4});
  e.printNurseSheet(2, [&](const Screen&) {
    EXPECT_NE(e.screenText().find("PRINT JOB WENT TO "), std::string::npos) << e.screenText();
    EXPECT_NE(e.screenText().find("/spool/" + e.printer.lastJobFile().filename().string()),
              std::string::npos)
        << e.screenText();
  });
  auto files = e.spoolFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].extension(), ".PDF");
  EXPECT_EQ(files[0], e.printer.lastJobFile());
  EXPECT_EQ(modeOf(files[0]), 0600u);
  ASSERT_EQ(pdfPageCount(files[0]), 2);
  // The expected page comes from the sheet file itself; the size check keeps an empty sheet from
  // matching empty pages.
  const std::vector<std::string> sheet = gridLines(e.sheetLines());
  ASSERT_GT(sheet.size(), 20u);
  for (int page = 1; page <= 2; ++page)
    EXPECT_EQ(pdfPageLines(files[0], page, 10, PaperSize::A4), sheet) << "page " << page;
  EXPECT_EQ(renderedImages(files[0], e.dir / "png"), 2);
}

TEST(RenderedDestination, TheInstructionSheetAsTextIsItsLinesAndAFormFeedPerCopy) {
  RenderingEnv e({PrintFormat::Text, PaperSize::A4});
  e.printNurseSheet(2, [](const Screen&) {});
  auto files = e.spoolFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].extension(), ".TXT");
  EXPECT_EQ(modeOf(files[0]), 0600u);
  // Each line gets exactly one CR LF: "A" and "A\r" both give "A\r\n". Blank lines stay, as this
  // comparison is byte for byte.
  std::string copy;
  for (const std::string& line : e.sheetLines())
    copy += (!line.empty() && line.back() == '\r' ? line : line + "\r") + "\n";
  EXPECT_EQ(e.dir.read("spool/" + files[0].filename().string()), copy + "\f" + copy + "\f");
}

// A failing destination, wherever it fails, is the printer's failure and
// leaves no file behind, neither under the job's name nor half written.
TEST(RenderedDestination, AFailingDestinationIsPrinterNotReadyAndLeavesNoFile) {
  const struct {
    const char* name;
    FaultSeam::Op op;
  } cases[] = {{"disk full on the write", FaultSeam::Op::Write},
               {"the rename refused", FaultSeam::Op::Rename}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RenderingEnv e({PrintFormat::Pdf, PaperSize::A4});
    // Zero lets an operation through. Both cases return kDiskFull, so the refused rename brings
    // the same DISK FULL message as the failed write.
    e.printer_seam.fail = [&](FaultSeam::Op op, const std::string&) {
      return op == c.op ? kDiskFull : 0;
    };
    e.printNurseSheet(1, [&](const Screen&) {
      // The disk is named, not the printer.
      EXPECT_NE(e.screenText().find("DISK FULL: spool folder " + e.spool.string()),
                std::string::npos)
          << e.screenText();
      EXPECT_EQ(e.screenText().find("PRINT JOB WENT TO"), std::string::npos) << e.screenText();
    });
    // No job; the log keeps the cause.
    EXPECT_EQ(e.spoolFiles(), std::vector<fs::path>{e.printer.commandLog()});
    EXPECT_NE(e.dir.read("spool/PRINTCMD.LOG").find("failed: spool folder "), std::string::npos);
    EXPECT_FALSE(e.printer.inJob());
  }
}

TEST(RenderedDestination, APrintCommandGetsTheWholePdfAndItsFailureIsPrinterNotReady) {
  {
    TempDir out{false};
    // dd without an if= reads standard input, so this file holds what the print command was sent.
    const fs::path printed = out / "printed.pdf";
    RenderingEnv e({PrintFormat::Pdf, PaperSize::Letter},
                   "dd of='" + printed.string() + "' status=none");
    e.printNurseSheet(1, [](const Screen&) {});
    EXPECT_EQ(pdfPageCount(printed), 1);
    EXPECT_EQ(pdfPageLines(printed, 1, 10, PaperSize::Letter), gridLines(e.sheetLines()));
  }
  // cat drains the input first, so the failure is the exit status and not a broken pipe. The
  // message names cat, the command's first word, though the shell's exit sets the status.
  RenderingEnv e({PrintFormat::Pdf, PaperSize::A4}, "cat >/dev/null; exit 1");
  e.printNurseSheet(1, [&](const Screen&) {
    EXPECT_NE(e.screenText().find("PRINTER NOT READY: cat exited with status 1"), std::string::npos)
        << e.screenText();
  });
}

}  // namespace
}  // namespace kv::test
