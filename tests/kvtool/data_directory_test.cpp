/*
 * Scripts entry 1 of the menu, which sets the directory for data files, and compares the answer
 * with the screen, with KELVIDA.DTA and with the block handed to the next program. Keys and the
 * checks tied to them are queued on a ToolEnv first; run() then plays them, so a check sees screen
 * and file as they stand between two keys. Each test reads the file text before run() and builds
 * its expectation from that copy.
 */
#include <gtest/gtest.h>

#include "kvtool/tool_env.h"

namespace kv::test {
namespace {

// The text must still hold kDistHeadLine2: on a miss find() gives npos and replace() throws
// std::out_of_range. Callers therefore pass the copy read before the directory changed.
std::string withDirectory(std::string dta, const std::string& dir) {
  return dta.replace(dta.find(kDistHeadLine2), kDistHeadLine2.size(),
                     "\"" + dir + "\",\"0.40\",\"0.10\"\r\n");
}

TEST(KvToolDataDirectory, AcceptedAnswersAreStoredAndHandedOver) {
  struct {
    const char* typed;
    // Letters are raised and a directory gets a closing backslash unless it has one. A bare drive
    // gets none: b: is stored as B:, not as B:\.
    const char* stored;
  } cases[] = {{"b:", "B:"}, {"c:\\data", "C:\\DATA\\"}, {"C:\\DATA\\", "C:\\DATA\\"}};
  for (const auto& k : cases) {
    ToolEnv e;
    std::string dist = e.config();
    e.press(std::string("1<ret>") + k.typed + "<ret>").then([&](const Screen& s) {
      EXPECT_EQ(e.row(s.row()).substr(0, 38), "           PRESS ANY KEY FOR MAIN MENU") << e.dump();
      EXPECT_TRUE(e.shows(s.row() - 3, std::string("HAS BEEN CHANGED TO:  ") + k.stored));
      EXPECT_EQ(e.config(), withDirectory(dist, k.stored));  // on disk before the message
    });
    e.press(" U<ret>");
    NextProgram next = e.run();
    ASSERT_TRUE(next.has_value()) << k.typed;
    EXPECT_EQ(next->block.data_directory, k.stored);
  }
}

TEST(KvToolDataDirectory, RefusedAnswersExplainAndAskAgain) {
  struct {
    const char* typed;
    const char* message;
  } cases[] = {{"C:DATA", "PLEASE PRECEDE DIRECTORY NAME WITH (\\)"},
               {"C", "PLEASE INCLUDE COLON (:) AFTER DISK DRIVE"},
               {"c;", "PLEASE INCLUDE COLON (:) AFTER DISK DRIVE"},
               {"1:", "VALID DISK DRIVES: A - Z"}};
  for (const auto& k : cases) {
    ToolEnv e;
    std::string dist = e.config();
    e.press(std::string("1<ret>") + k.typed + "<ret>").then([&](const Screen& s) {
      EXPECT_EQ(e.bells(), 1);
      bool valid_drives = std::string(k.message).starts_with("VALID");
      // The drive-letter message stands three rows above the new prompt, the others four.
      int message_row = s.row() - (valid_drives ? 3 : 4);
      EXPECT_EQ(e.row(message_row).substr(0, strlen(k.message)), k.message) << e.dump();
      EXPECT_EQ(e.row(message_row - 1), std::string(80, ' '));
      EXPECT_EQ(e.row(s.row()).substr(0, 2), "? ");
    });
    e.press("<ret>Q<ret>");  // Enter alone: back to the menu, nothing written
    e.run();
    EXPECT_FALSE(e.ran_out);
    EXPECT_EQ(e.config(), dist) << k.typed;
  }
}

TEST(KvToolDataDirectory, ADoubleQuoteNeverReachesTheFile) {
  ToolEnv e;
  std::string dist = e.config();
  // The keys typed are C:\"X. Text fields in KELVIDA.DTA are enclosed in double quotes, so one
  // inside the name would end the field early.
  e.press("1<ret>C:\\\"X<ret>").then([&](const Screen& s) {
    EXPECT_EQ(e.bells(), 1);
    EXPECT_EQ(e.row(s.row()).substr(0, 2), "? ");
  });
  e.press("<ret>Q<ret>");
  e.run();
  EXPECT_FALSE(e.ran_out);
  EXPECT_EQ(e.config(), dist);
}

TEST(KvToolDataDirectory, HandedOverDoubleQuoteIsReportedNotWritten) {
  // KELVIDA may hand over a directory that KELVIDA.DTA cannot carry.
  ToolEnv e;
  std::string dist = e.config();
  // Enter alone at both parameters of entry 11 keeps them but still writes the file, and that
  // write is what refuses the handed-over name.
  e.press("11<ret><ret><ret>").then([&](const Screen& s) {
    EXPECT_TRUE(e.shows(s.row() - 1, "ILLEGAL FILE NAME")) << e.dump();
    EXPECT_EQ(e.row(s.row()).substr(0, 14), "PRESS 'RETURN'");
  });
  // Entry 1 mends it.
  e.press("<ret>1<ret>C:\\DATA<ret> <ret>Q<ret>");
  e.run({"", 1, "C:\\A\"B\\"});
  EXPECT_FALSE(e.ran_out);
  EXPECT_EQ(e.config(), withDirectory(dist, "C:\\DATA\\"));
}

TEST(KvToolDataDirectory, HandedOverDirectoryIsShownAndWrittenNotTheFiles) {
  ToolEnv e;
  std::string dist = e.config();
  e.dir.write("KELVIDA.DTA", withDirectory(dist, "B:"));
  e.press("1<ret>").then([&](const Screen&) {
    EXPECT_TRUE(e.shows(10, "FOR DATA FILES IS:  C:\\DATA\\")) << e.dump();
  });
  // Any change writes the handed-over directory.
  e.press("<ret>11<ret><ret><ret>Q<ret>");
  // The block's directory wins over the B: in the file, both on the screen and in the next write.
  e.run({"", 1, "C:\\DATA\\"});
  EXPECT_FALSE(e.ran_out);
  std::string dta = e.config();
  EXPECT_EQ(dta, withDirectory(dist, "C:\\DATA\\"));
}

TEST(KvToolDataDirectory, FailedWriteKeepsTheOldDirectory) {
  ToolEnv e;
  std::string dist = e.config();
  // Only the rename fails, so the new text never takes the place of the old file; 0 means no
  // fault.
  e.seam.fail = [](FaultSeam::Op op, const std::string&) {
    return op == FaultSeam::Op::Rename ? 70 : 0;
  };
  e.press("1<ret>B:<ret>").then([&](const Screen& s) {
    EXPECT_TRUE(e.shows(s.row() - 1, "DISK OR FILE IS WRITE PROTECTED")) << e.dump();
    EXPECT_EQ(e.row(s.row()).substr(0, 14), "PRESS 'RETURN'");
  });
  e.press("<ret>U<ret>");
  NextProgram next = e.run();
  ASSERT_TRUE(next.has_value());
  // The directory in memory has to fall back as well, or U would hand over a B: that the file does
  // not hold.
  EXPECT_EQ(next->block.data_directory, "");
  EXPECT_EQ(e.config(), dist);
}

}  // namespace
}  // namespace kv::test
