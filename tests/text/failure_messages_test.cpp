/*
 * Checks the text chosen for a failure number in each of two programs, the line for undefined
 * errors, and which failures may pass.
 */
#include <gtest/gtest.h>

#include "base/failure.h"
#include "text/failure_messages.h"

namespace kv {
namespace {

TEST(FailureMessages, EachProgramHasItsOwnTextWhereTheyDiffer) {
  struct Case {
    int number;
    const char* kelvida;
    const char* kvtool;
  };
  const Case cases[] = {
      {kFileNotFound, "FILE 'A.DAT' NOT FOUND", "FILE 'A.DAT' NOT FOUND"},
      {kFileAlreadyOpen, "FILE 'A.DAT' IS CURRENTLY OPEN", "FILE 'A.DAT' IS CURRENTLY OPEN"},
      {kDeviceTimeout, "PRINTER NOT READY", "PRINTER NOT READY"},
      {kSubscript, "EXCEEDED MAXIMUM # OF PATIENTS", "TOO MANY ITEMS FOR ONE TABLE"},
      {kStringTooLong, "EXCEEDED MAXIMUM # OF PATIENTS", "TEXT TOO LONG"},
      {kQuoteNotStorable, "", "CODE 34 (\") CANNOT BE STORED IN KELVIDA.DTA, USE ANOTHER CODE"},
      {kOverflow, "", ""},
  };
  // Both programs are asked with the same file name, so a row with two equal texts shows a shared
  // message. An empty text is a valid result: kOverflow has none in either program,
  // kQuoteNotStorable none in Kelvida.
  for (const Case& c : cases) {
    EXPECT_EQ(failureMessage(Program::Kelvida, c.number, "A.DAT"), c.kelvida) << c.number;
    EXPECT_EQ(failureMessage(Program::KvTool, c.number, "A.DAT"), c.kvtool) << c.number;
  }
  // The name is set in as it is, even where it holds the table's own marker.
  EXPECT_EQ(failureMessage(Program::Kelvida, kFileNotFound, "@.DAT"), "FILE '@.DAT' NOT FOUND");
}

TEST(FailureMessages, UndefinedErrorLineNamesNumberAndPlace) {
  // The two blanks before 210 and the blank after the final comma are part of the line.
  EXPECT_EQ(undefinedErrorLine(5, 210), "   UNDEFINED ERROR ( 5 ) IN LINE  210 , ");
  EXPECT_TRUE(failureMayPass(kDiskNotReady));
  EXPECT_TRUE(failureMayPass(kPathNotFound));
  EXPECT_FALSE(failureMayPass(kPathFileAccess));
}

}  // namespace
}  // namespace kv
