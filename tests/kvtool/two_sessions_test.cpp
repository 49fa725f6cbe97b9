// Two KV-TOOL sessions on one KELVIDA.DTA, as two people at two terminals
// of a ward: neither one's change is lost to the other's write.
#include <gtest/gtest.h>

#include <thread>

#include "config/config_file.h"
#include "kvtool/tool_env.h"

namespace kv::test {
namespace {

// A second session on the same folder: its own file system (so its locks
// are another program's) and its own console.
struct SecondSession {
  explicit SecondSession(const TempDir& dir) : fs(DriveMap(dir.path())), con(term, printer) {
    options.pagers.clear();
  }
  void run() {
    try {
      runKvTool(con, fs, {}, options);
    } catch (const ScriptEnded&) {
      ADD_FAILURE() << "the second session's keys ran out";
    }
  }
  FileSystem fs;
  ScriptedTerminal term;
  RecordingPrinter printer;
  Console con;
  KvToolOptions options;
};

bool shows(const ToolEnv& e, const std::string& text) {
  for (int r = 1; r <= 25; ++r)
    if (e.shows(r, text)) return true;
  return false;
}

Configuration stored(const ToolEnv& e) {
  return parseConfiguration(e.config(), kToolDialyzerPlaces, nullptr);
}

TEST(KvToolTwoSessions, EachChangeIsKeptWhateverTheOtherWroteMeanwhile) {
  // The first session has read the file and is typing a change while the
  // second one stores its own; then the first one stores.
  struct Case {
    const char* what;
    const char* first_keys;   // up to the moment the second session runs
    const char* first_rest;   // the change, stored
    const char* second_keys;  // a whole change, stored, and Q
  } cases[] = {
      {"model line, then a dialyzer replaced", "11<ret>", ".45<ret>-.1<ret>Q<ret>",
       "4<ret>1<ret>NEWD<ret>777<ret>Q<ret>"},
      {"dialyzer replaced, then the model line", "4<ret>1<ret>", "NEWD<ret>777<ret>Q<ret>",
       "11<ret>.45<ret>-.1<ret>Q<ret>"},
      {"two dialyzers replaced", "4<ret>2<ret>", "SECOND<ret>222<ret>Q<ret>",
       "4<ret>1<ret>NEWD<ret>777<ret>Q<ret>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolEnv e;
    const Configuration before = stored(e);
    ASSERT_GE(before.dialyzers.size(), 2u);
    SecondSession other(e.dir);
    press(other.term, c.second_keys);
    e.press(c.first_keys).then([&](const Screen&) { other.run(); });
    e.press(c.first_rest);
    e.run();
    EXPECT_FALSE(e.ran_out);
    const Configuration after = stored(e);
    const bool two_dialyzers = std::string(c.what) == "two dialyzers replaced";
    EXPECT_EQ(after.parameters.slope, two_dialyzers ? before.parameters.slope : ".45");
    EXPECT_EQ(after.parameters.intercept, two_dialyzers ? before.parameters.intercept : "-.1");
    EXPECT_EQ(after.dialyzers[0].name, "NEWD");
    EXPECT_EQ(after.dialyzers[0].ka, 777.0f);
    EXPECT_EQ(after.dialyzers.size(), before.dialyzers.size());
    EXPECT_EQ(after.printer, before.printer);
    if (two_dialyzers) {
      EXPECT_EQ(after.dialyzers[1].name, "SECOND");
    } else {
      EXPECT_EQ(after.dialyzers[1].name, before.dialyzers[1].name);
    }
  }
}

TEST(KvToolTwoSessions, DialyzersAddedByBothAreAllKept) {
  ToolEnv e;
  const Configuration before = stored(e);
  const std::string next = std::to_string(before.dialyzers.size() + 1);
  SecondSession other(e.dir);
  press(other.term, "4<ret>" + next + "<ret>OTHER<ret>300<ret>Q<ret>");
  e.press("4<ret>" + next + "<ret>").then([&](const Screen&) { other.run(); });
  e.press("MINE<ret>400<ret>Q<ret>");
  e.run();
  const Configuration after = stored(e);
  ASSERT_EQ(after.dialyzers.size(), before.dialyzers.size() + 2);
  EXPECT_EQ(after.dialyzers[before.dialyzers.size()].name, "OTHER");
  EXPECT_EQ(after.dialyzers[before.dialyzers.size() + 1].name, "MINE");
}

TEST(KvToolTwoSessions, AWriteWaitsForTheOtherSessionsLockAndNamesItWhenHeldOn) {
  ToolEnv e;
  const std::string dist = e.config();
  FileSystem other(DriveMap(e.dir.path()));
  {
    // Held past the wait: the change is refused, the lock file named, and
    // the file stays as it was.
    LockFile held = other.lockFolder("");
    bool named = false;
    e.press("11<ret>.45<ret>-.1<ret>").then([&](const Screen&) {
      named = shows(e, "FILE 'KELVIDA.LCK' IS CURRENTLY OPEN");
    });
    e.press("<ret>Q<ret>");  // the Enter answers PRESS 'RETURN'
    e.run();
    EXPECT_FALSE(e.ran_out);
    EXPECT_TRUE(named);
    EXPECT_EQ(e.config(), dist);
  }
  // Held a moment only: the write waits for it and goes through.
  LockFile held = other.lockFolder("");
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    held.release();
  });
  e.press("11<ret>.45<ret>-.1<ret>Q<ret>");
  e.run();
  release.join();
  EXPECT_EQ(stored(e).parameters.slope, ".45");
}

}  // namespace
}  // namespace kv::test
