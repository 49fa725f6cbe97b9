// A KELVIDA.DTA with missing items, a double quote inside an item or 200
// dialyzer lines, as both programs meet it at start-up: each says what it
// found on its first screen, and neither writes a byte of the file.
#include <gtest/gtest.h>

#include <string>

#include "kelvida/screens/patient_files.h"
#include "kelvida/shell/main_menu.h"
#include "kvtool/tool_env.h"
#include "runner/program_runner.h"
#include "support/test_env.h"

namespace kv::test {
namespace {

// Rows from..to as one text: trailing blanks dropped, one blank between rows.
std::string joined(const TestEnv& env, int from, int to) {
  std::string out;
  for (int r = from; r <= to; ++r) {
    std::string row = env.row(r);
    row.erase(row.find_last_not_of(' ') + 1);
    if (row.empty()) break;
    out += (out.empty() ? "" : " ") + row;
  }
  return out;
}

std::string installedWithDialyzers(const std::string& dist, int count) {
  std::string out = dist;
  for (int i = 1; i <= count; ++i)
    out += "\"X" + std::to_string(i) + "\"," + std::to_string(300 + i) + "\r\n";
  return out;
}

TEST(BadConfiguration, BothProgramsSayWhatTheyFoundAndWriteNothing) {
  const std::string dist = TestEnv().dir.read("KELVIDA.DTA");
  struct Case {
    const char* what;
    std::string dta;
    const char* kvtool_row3;  // the utilities' menu, row 3
    const char* kelvida;      // why KELVIDA does not start; empty: it starts
    const char* kelvida_row24;
  };
  const Case cases[] = {
      {"missing items", "\"P\",\"\x0c\"\r\n",
       "KELVIDA.DTA has only 2 of its 15 leading items; a change asks before it writes",
       "KELVIDA.DTA is damaged: the file ends after 2 of its 15 printer, directory and parameter "
       "items",
       ""},
      {"a double quote inside an item",
       "\"P\",A\"B,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n\"\",\"0.40\",\"0.10\"\r\n",
       "KELVIDA.DTA has only 1 of its 15 leading items; a change asks before it writes",
       "KELVIDA.DTA is damaged: item 2 holds a double quote", ""},
      {"200 dialyzer lines", installedWithDialyzers(dist, 200),
       "KELVIDA.DTA kept as it stands from dialyzer line 51", "",
       "KELVIDA.DTA holds more than 40 dialyzers: KELVIDA uses the first 40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // KV-TOOL first, then KELVIDA started from it: a KELVIDA that cannot
    // start says why and hands back to the utilities, which can mend it.
    TestEnv env;
    env.dir.write("KELVIDA.DTA", c.dta);
    env.then([&](const Screen&) {
      EXPECT_EQ(env.row(3).substr(0, std::string(c.kvtool_row3).size()), c.kvtool_row3)
          << env.dump();
    });
    env.press("U<ret>");
    if (std::string(c.kelvida).empty()) {
      env.then([&](const Screen&) {
        EXPECT_EQ(env.row(24).substr(0, std::string(c.kelvida_row24).size()), c.kelvida_row24)
            << env.dump();
      });
      env.press(" ").then(
          [&](const Screen&) { EXPECT_TRUE(shows(env, "EXAMPLE.BAB")) << env.dump(); });
    } else {
      env.then([&](const Screen&) {
        EXPECT_EQ(env.row(10).substr(0, 21), "KELVIDA CANNOT START:") << env.dump();
        EXPECT_EQ(joined(env, 11, 13), c.kelvida) << env.dump();
      });
      env.press(" ").then([&](const Screen&) {
        EXPECT_EQ(env.row(3).substr(0, std::string(c.kvtool_row3).size()), c.kvtool_row3)
            << env.dump();
      });
      env.press("Q<ret>");
    }
    try {
      runProgramLoop(env.con, env.fs, Launch{ProgramId::KvTool, {}, {}});
    } catch (const ScriptEnded&) {}
    EXPECT_EQ(env.dir.read("KELVIDA.DTA"), c.dta);

    // KELVIDA from the command line: the reason goes to the shell.
    if (std::string(c.kelvida).empty()) continue;
    TestEnv alone;
    alone.dir.write("KELVIDA.DTA", c.dta);
    alone.press(" ");
    try {
      runProgramLoop(alone.con, alone.fs, Launch{ProgramId::Kelvida, {}, {}});
      ADD_FAILURE() << "started on a damaged KELVIDA.DTA";
    } catch (const StartupError& e) {
      EXPECT_EQ(std::string(e.what()), c.kelvida);
    }
    EXPECT_EQ(alone.dir.read("KELVIDA.DTA"), c.dta);
  }
}

TEST(BadConfiguration, DialyzerLinesBeyondTheTableSurviveAChange) {
  ToolEnv e;
  const std::string dist = e.config();
  const std::string dta = installedWithDialyzers(dist, 200);
  e.dir.write("KELVIDA.DTA", dta);
  e.then([&](const Screen&) {
    EXPECT_EQ(e.row(3).substr(0, 75),
              "KELVIDA.DTA kept as it stands from dialyzer line 51: more than 50 dialyzers")
        << e.dump();
  });
  // New model parameters: the file is written whole, lines 51 to 200 with it.
  e.press("11<ret>.45<ret>-.1<ret>").then([&](const Screen&) {
    EXPECT_TRUE(e.shows(7, "MENU")) << e.dump();
  });
  e.press("Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  std::string expected = dta;
  const std::string old_line = "\"\",\"0.40\",\"0.10\"\r\n";
  ASSERT_NE(expected.find(old_line), std::string::npos);
  expected.replace(expected.find(old_line), old_line.size(), "\"\",\".45\",\"-.1\"\r\n");
  EXPECT_EQ(e.config(), expected);
}

}  // namespace
}  // namespace kv::test
