// Bad input from outside, end to end: patient files cut short, too long or
// made of noise, stored numbers no single can be, and keys arriving faster
// than the screen draws. Each ends in a screen the user can read, and no byte
// of what was stored is lost.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "hardening/bad_input_support.h"
#include "kelvida/screens/patient_files.h"
#include "kelvida/shell/main_menu.h"
#include "kvtool/tool_env.h"
#include "support/test_env.h"

namespace kv::test {
namespace {

// A record whose number fields are all exponent byte 255 (beyond what a
// single can be) or all 0xFF, behind a sound one.
std::string hugeNumbers() {
  std::string r = patientBytes("HUGE", 2);
  for (size_t at = 61; at + 4 <= 119; at += 4) r[at + 3] = '\xFF';
  return r;
}

TEST(BadPatientFiles, AreShownAsFarAsSoundAndLeftUnchanged) {
  struct Case {
    const char* what;
    std::string bytes;
    int rows;           // patient rows listed (0: the load refuses)
    const char* shown;  // text somewhere on the first screen
  };
  const Case cases[] = {
      {"cut inside a record", patientFile(2).substr(0, 200), 1, "    1     P1"},
      {"beyond the patient limit", patientFile(160), 0,
       "EXCEEDED MAXIMUM NUMBER OF PATIENTS ( 150 ), PRESS 'RETURN'"},
      {"random bytes", noise(128 * 7 + 33, 7), 7, "SELECT PATIENT NUMBERS"},
      {"records full of 0xFF", std::string(128 * 3, '\xFF'), 3, "SELECT PATIENT NUMBERS"},
      {"numbers beyond a single", patientBytes("SOUND", 1) + hugeNumbers(), 2, "    2     HUGE"},
      // Names are text of a record, never a path or a command.
      {"odd names",
       patientBytes("../../ETC/PASSWD", 1) + patientBytes(std::string(17, ' '), 2) +
           patientBytes(std::string("\x1b[2J\x07\x08", 6), 3),
       3, "    1     ../../ETC/PASSWD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEnv env;
    env.dir.write("BAD.BAB", c.bytes);
    env.press(" ").then([&](const Screen&) {
      EXPECT_TRUE(shows(env, c.shown)) << env.dump();
      if (c.rows == 0) return;
      EXPECT_EQ(env.row(1).substr(0, 40), "PATIENTS IN CURRENTLY OPEN FILE: BAD.BAB");
      const std::string last = std::to_string(c.rows);
      EXPECT_EQ(env.row(2 + c.rows).substr(0, 10),
                std::string(5 - last.size(), ' ') + last + "     ");
      EXPECT_EQ(env.row(3 + c.rows).substr(0, 10), std::string(10, ' '));
    });
    runWith(env, "BAD.BAB");
    EXPECT_EQ(env.beeps(800), 0);  // a stored 7 is shown, never rung
    EXPECT_EQ(env.dir.read("BAD.BAB"), c.bytes);
  }
}

TEST(BadPatientFiles, AddedToTheOpenFileGiveTheirWholeRecordsAndStayUnchanged) {
  struct Case {
    const char* what;
    std::string bytes;
    int records;  // whole records it holds
  };
  const Case cases[] = {
      {"cut inside a record", patientFile(3, "C").substr(0, 2 * 128 + 50), 2},
      {"random bytes", noise(128 * 3 + 17, 21), 3},
      {"records full of 0xFF", std::string(128 * 2, '\xFF'), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEnv env;
    const std::string ward = patientFile(2, "W");
    env.dir.write("WARD.BAB", ward);
    env.dir.write("BAD.BAB", c.bytes);
    // Load, then add BAD.BAB to it; Enter at each list.
    env.press(" <ret>2ABAD<ret>").then([&](const Screen&) {
      const std::string last = std::to_string(2 + c.records);
      // All were selected, so all stay selected.
      EXPECT_EQ(env.row(2 + 2 + c.records).substr(0, 10),
                "*" + std::string(4 - last.size(), ' ') + last + "     ")
          << env.dump();
      EXPECT_EQ(env.row(3 + 2 + c.records).substr(0, 10), std::string(10, ' '));
    });
    runWith(env, "WARD.BAB");
    EXPECT_EQ(env.dir.read("BAD.BAB"), c.bytes);
    const std::string now = env.dir.read("WARD.BAB");
    ASSERT_EQ(now.size(), size_t(2 + c.records) * 128);
    EXPECT_EQ(now.substr(0, 256), ward);
    for (int i = 0; i < c.records; ++i)
      EXPECT_EQ(now.substr(size_t(2 + i) * 128, 119), c.bytes.substr(size_t(i) * 128, 119)) << i;
  }
}

TEST(FastKeys, APastedBlockIsTakenKeyByKey) {
  TestEnv env;
  const std::string file = patientFile(3);
  env.dir.write("FAST.BAB", file);
  std::string block;
  while (block.size() < 10000) block += "2,";
  // The whole block arrives before the first key is drawn; the selection
  // line ends at its Return and the key behind it reaches the main menu.
  env.press(" " + block + "<ret>4").then([&](const Screen&) {
    EXPECT_EQ(env.row(3).substr(0, 12), "    1     P1") << env.dump();
    EXPECT_EQ(env.row(4).substr(0, 12), "*   2     P2");
    EXPECT_EQ(env.row(5).substr(0, 12), "    3     P3");
  });
  runWith(env, "FAST.BAB");
  EXPECT_EQ(env.dir.read("FAST.BAB"), file);
}

TEST(FastKeys, AHugeRangeAtTheSelectionPromptChoosesWhatExists) {
  TestEnv env;
  const std::string file = patientFile(3);
  env.dir.write("RANGE.BAB", file);
  // Each bound is read from at most four characters: 1-9999, of which the
  // three records are chosen, and the digits behind it name no record.
  env.press(" 1-99999999<ret>4").then([&](const Screen&) {
    for (int row = 3; row <= 5; ++row) EXPECT_EQ(env.row(row).substr(0, 1), "*") << env.dump();
    EXPECT_TRUE(shows(env, "[NO CHANGE]"));
  });
  runWith(env, "RANGE.BAB");
  EXPECT_EQ(env.dir.read("RANGE.BAB"), file);
}

TEST(FastKeys, ThousandsOfCharactersForAFileAndAPatientName) {
  TestEnv env;
  // The name field holds eight characters; the rest of the line is dropped.
  env.press(" 1" + std::string(5000, 'A') + "<ret>").then([&](const Screen&) {
    EXPECT_EQ(env.row(3).substr(0, 26), "         file AAAAAAAA.BAB") << env.dump();
  });
  // The patient name stops at column 80 and the dialogue goes on.
  env.press(std::string(5000, 'B') + "<ret>").then([&](const Screen&) {
    EXPECT_TRUE(
        shows(env, "ENTER PATIENT NAME (LAST, FIRST):                 " + std::string(30, 'B')))
        << env.dump();
    EXPECT_TRUE(shows(env, "ENTER UNIT NUMBER"));
  });
  try {
    runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {}});
  } catch (const ScriptEnded&) {}
}

TEST(FastKeys, ThousandsOfCharactersAtTheTypedLinePrompts) {
  const std::string digits(5000, '7');
  struct Case {
    const char* what;
    std::string keys;    // after the start key, with the selection Enter
    const char* shown;   // once the line has been taken
    std::string prompt;  // asked again on the last line
  };
  const Case cases[] = {
      // A number no whole number holds is refused and the prompt comes again.
      {"sort variable", "<ret>7" + digits + "<ret>", "?Redo from start",
       "SELECT VARIABLE TO SORT; PRESS 'RETURN' FOR MAIN MENU ?"},
      // A title is text: it is taken, and the report is printed.
      {"report title", "<ret>82" + std::string(5000, 'T') + "<ret>", "PRINT JOB WENT TO", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEnv env;
    const std::string file = patientFile(3);
    env.dir.write("LONG.BAB", file);
    env.press(" " + c.keys).then([&](const Screen& s) {
      EXPECT_TRUE(shows(env, c.shown)) << env.dump();
      if (!c.prompt.empty()) {
        EXPECT_EQ(env.row(s.row()).substr(0, c.prompt.size()), c.prompt);
      }
    });
    runWith(env, "LONG.BAB");
    EXPECT_EQ(env.dir.read("LONG.BAB"), file);
  }
  // The utilities read every prompt as a typed line.
  ToolEnv tool;
  const std::string dta = tool.config();
  tool.press("5<ret>" + digits + "<ret>").then([&](const Screen& s) {
    EXPECT_TRUE(tool.shows(s.row() - 1, "?Redo from start")) << tool.dump();
    EXPECT_EQ(tool.row(s.row()).substr(0, 32), "ENTER BLOOD FLOW RATE (ml/min): ");
  });
  tool.run();
  EXPECT_EQ(tool.config(), dta);
}

}  // namespace
}  // namespace kv::test
