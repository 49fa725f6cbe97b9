#include "base/text_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace kv {
namespace {

// The two upper-case rules agree on letters and part on the codes above z:
// only the utilities' rule moves them down by 32.
TEST(TextHelpers, TheTwoUpperCaseRulesDifferAboveLowerCaseZ) {
  const std::string typed =
      "az:\\{~\xE9"
      "AZ09";
  EXPECT_EQ(upperLetters(typed),
            "AZ:\\{~\xE9"
            "AZ09");
  EXPECT_EQ(upperCodesAbove96(typed),
            "AZ:\\[^\xC9"
            "AZ09");
  EXPECT_EQ(upperLetter('`'), '`');
  EXPECT_EQ(upperCodesAbove96("`"), "`");  // code 96 is not above 96
}

TEST(TextHelpers, BlanksAreTrimmedOnlyWhereAsked) {
  struct Case {
    std::string_view text, trailing, outer;
  };
  for (const Case& c : {Case{"", "", ""}, Case{"   ", "", ""}, Case{"AB  ", "AB", "AB"},
                        Case{"  A B  ", "  A B", "A B"}, Case{"\tX\t", "\tX\t", "\tX\t"}}) {
    EXPECT_EQ(withoutTrailingBlanks(c.text), c.trailing) << '"' << c.text << '"';
    EXPECT_EQ(withoutOuterBlanks(c.text), c.outer) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace kv
