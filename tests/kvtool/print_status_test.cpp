// Where a print job went: the status on row 25 after each job, and a print
// command that fails.
#include <gtest/gtest.h>

#include "kvtool/tool_env.h"
#include "platform/printer_spool.h"

namespace kv::test {
namespace {

TEST(PrintStatus, Row25NamesTheJobUntilTheNextKey) {
  ToolEnv e;
  e.dir.write("CLEARANC", "SHEET\r\n");
  e.press("7<ret>1<ret><ret>").then([&](const Screen&) {
    // The menu is drawn anew after the job; the status stays below it.
    EXPECT_TRUE(e.shows(24, "SELECTION = ")) << e.dump();
    EXPECT_EQ(e.row(25), "PRINT JOB WENT TO TEST PRINTER" + std::string(50, ' '));
    EXPECT_EQ(e.con.screen().at(25, 1).attr, 0x07);
  });
  e.press("3<ret>").then([&](const Screen&) {  // another screen: the status is gone
    EXPECT_EQ(e.row(25), std::string(80, ' ')) << e.dump();
  });
  e.press("<ret>Q<ret>");
  e.run();
  EXPECT_EQ(e.printer.jobs.size(), 1u);
}

// The same program on a real spool printer.
struct SpoolEnv : TestEnv {
  explicit SpoolEnv(std::string command)
      : printer(dir / "spool", std::move(command)), console(term, printer) {
    dir.write("CLEARANC", "SHEET\r\n");
  }
  void run() {
    try {
      runKvTool(console, fs, {}, options);
    } catch (const ScriptEnded&) {}
  }
  std::string shown(int r) const { return console.screen().rowText(r); }
  SpoolPrinter printer;
  Console console;
  KvToolOptions options;
};

TEST(PrintStatus, ASpoolFileIsNamedByItsPath) {
  SpoolEnv e("");
  e.press("7<ret>1<ret><ret>").then([&](const Screen&) {
    ASSERT_FALSE(e.printer.lastJobFile().empty());
    std::string name = e.printer.lastJobFile().filename().string();
    std::string row = e.shown(25);
    EXPECT_EQ(row.rfind("PRINT JOB WENT TO ", 0), 0u) << row;
    EXPECT_NE(row.find(name + " "), std::string::npos) << row;  // the end of a long path stays
    EXPECT_EQ(row[79], ' ');
  });
  e.press("Q<ret>");
  e.run();
  EXPECT_EQ(e.term.keysLeft(), 0u);
}

TEST(PrintStatus, ACommandThatExitsNonZeroIsPrinterNotReady) {
  SpoolEnv e("cat >/dev/null; echo paper jam >&2; exit 3");
  e.press("7<ret>1<ret><ret>").then([&](const Screen&) {
    std::string all;
    for (int r = 1; r <= 25; ++r) all += e.shown(r) + "\n";
    EXPECT_NE(all.find("PRINTER NOT READY: paper jam "), std::string::npos) << all;
    EXPECT_EQ(all.find("PRINT JOB WENT TO"), std::string::npos) << all;
  });
  e.press("<ret>Q<ret>");
  e.run();
  EXPECT_EQ(e.term.keysLeft(), 0u);
  const std::string log = e.dir.read("spool/PRINTCMD.LOG");
  EXPECT_EQ(log.substr(0, 10), "paper jam\n");
  EXPECT_NE(log.find(" failed: paper jam\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace kv::test
