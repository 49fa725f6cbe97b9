/*
 * Runs checkDataDirectory on typed texts and compares its verdict, the directory to keep, the
 * refusal line and whether an empty line follows it. An accepted text gives a directory and an
 * empty refusal; a refused one gives an empty directory.
 */
#include "config/data_directory.h"

#include <gtest/gtest.h>

#include <string>

namespace kv {
namespace {

using V = DirectoryVerdict;

TEST(DataDirectoryCheck, AcceptsADriveOrADrivePathAndEndsAPathWithABackslash) {
  struct Case {
    std::string_view typed;
    std::string_view kept;
  };
  for (const Case& c :
       {Case{"B:", "B:"}, Case{"C:\\DATA", "C:\\DATA\\"}, Case{"C:\\DATA\\", "C:\\DATA\\"},
        Case{"C:\\", "C:\\"}, Case{"Z:\\A\\B", "Z:\\A\\B\\"}}) {
    const DirectoryCheck check = checkDataDirectory(c.typed);
    EXPECT_EQ(check.verdict, V::Accepted) << c.typed;
    EXPECT_EQ(check.directory, c.kept) << c.typed;
    EXPECT_STREQ(check.refusal, "") << c.typed;
  }
}

// The checks run in a fixed order: quote, drive, colon, backslash. Letters
// are not upper-cased here (each program's input does that).
TEST(DataDirectoryCheck, RefusesInOrderWithTheLineThatAnswersIt) {
  struct Case {
    std::string_view typed;
    V verdict;
    const char* line;
    bool empty_line_after;
  };
  const std::string no_drive = "VALID DISK DRIVES: A - Z";
  const std::string no_colon = "PLEASE INCLUDE COLON (:) AFTER DISK DRIVE";
  const std::string no_backslash = "PLEASE PRECEDE DIRECTORY NAME WITH (\\)";
  // A text with two faults shows the order: "1 has a quote and no drive letter, and ends as
  // NotStorable. In CD: the colon does not come right after the drive, and c: fails because its
  // letter is lower case.
  for (const Case& c :
       {Case{"1:\\X", V::NoDriveLetter, no_drive.c_str(), false},
        Case{"c:", V::NoDriveLetter, no_drive.c_str(), false},
        Case{"", V::NoDriveLetter, no_drive.c_str(), false},
        Case{"C", V::NoColon, no_colon.c_str(), true},
        Case{"CD:", V::NoColon, no_colon.c_str(), true},
        Case{"C:DATA", V::NoBackslash, no_backslash.c_str(), true},
        Case{"C:\\DA\"TA", V::NotStorable, "", false}, Case{"\"1", V::NotStorable, "", false}}) {
    const DirectoryCheck check = checkDataDirectory(c.typed);
    EXPECT_EQ(check.verdict, c.verdict) << c.typed;
    EXPECT_STREQ(check.refusal, c.line) << c.typed;
    EXPECT_EQ(check.empty_line_after, c.empty_line_after) << c.typed;
    EXPECT_EQ(check.directory, "") << c.typed;
  }
}

}  // namespace
}  // namespace kv
