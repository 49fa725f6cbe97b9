// The key notation of the test scripts: the raw keys each name presses.
#include "support/key_script.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "console/terminal.h"

namespace kv::test {
namespace {

// The expected codes are written as numbers rather than taken from the scan constants, so a wrong
// constant shows up here too.
TEST(KeyScript, NamesPressTheirRawKeys) {
  struct Case {
    const char* script;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"<ret>", {13}},
      {"<esc>", {27}},
      {"<bs>", {8}},
      {"<tab>", {9}},
      {"<lt>", {'<'}},
      {"<F1>", {kExtendedKey + 59}},
      {"<F9>", {kExtendedKey + 67}},
      {"<F10>", {kExtendedKey + 68}},
      {"<up>", {kExtendedKey + 72}},
      {"<down>", {kExtendedKey + 80}},
      {"<left>", {kExtendedKey + 75}},
      {"<right>", {kExtendedKey + 77}},
      {"<home>", {kExtendedKey + 71}},
      {"<end>", {kExtendedKey + 79}},
      {"<pgup>", {kExtendedKey + 73}},
      {"<pgdn>", {kExtendedKey + 81}},
      {"<ins>", {kExtendedKey + 82}},
      {"<del>", {kExtendedKey + 83}},
      {"<C-a>", {1}},
      {"<C-y>", {25}},
      {"<C-z>", {26}},
  };
  for (const Case& c : cases) EXPECT_EQ(keyScript(c.script), c.keys) << c.script;
}

// A '>' outside a name is plain text, and the '<' that <lt> produces is not scanned again:
// "<lt>ret>" types five characters and does not press Enter.
TEST(KeyScript, TextBetweenNamesIsTypedAsTheTerminalTypesIt) {
  EXPECT_EQ(keyScript(""), std::vector<int>{});
  EXPECT_EQ(keyScript("1A b"), (std::vector<int>{'1', 'A', ' ', 'b'}));
  EXPECT_EQ(keyScript("ROE<ret><esc>N<ret>"), (std::vector<int>{'R', 'O', 'E', 13, 27, 'N', 13}));
  EXPECT_EQ(keyScript("<C-y>12<F10>"), (std::vector<int>{25, '1', '2', kExtendedKey + 68}));
  EXPECT_EQ(keyScript("a>b"), (std::vector<int>{'a', '>', 'b'}));
  EXPECT_EQ(keyScript("<lt>ret>"), (std::vector<int>{'<', 'r', 'e', 't', '>'}));
  // A letter beyond ASCII arrives as its PC code; the raw string typed
  // gives the same keys.
  ScriptedTerminal typed;
  // The two bytes C3 BC are one letter, so it must arrive as one key. The closing "\r" stands for
  // what <ret> presses.
  typed.type("m\xC3\xBCller\r");
  const Screen screen;
  std::vector<int> want;
  while (typed.keysLeft() > 0) want.push_back(typed.readKey(screen));
  EXPECT_EQ(keyScript("m\xC3\xBCller<ret>"), want);
  EXPECT_EQ(want[1], pcLetter(0x81));
}

// Covers unknown, empty and wrongly cased names, function keys outside 1 to 10 or with a leading
// zero, and a missing '>'. The message has to contain the whole script, so that a failing test
// shows which one was mistyped.
TEST(KeyScript, AMistypedScriptThrowsNamingWhatIsWrong) {
  for (const char* script :
       {"<enter>", "<>", "<F11>", "<F0>", "<F01>", "<C-Y>", "<C-1>", "<RET>", "abc<ret", "<"}) {
    try {
      keyScript(script);
      ADD_FAILURE() << script << " was taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(script), std::string::npos) << e.what();
    }
  }
}

// The check sits between <ret> and a raw key without a name. It must run once, after 'a' and <ret>
// have been read and before the next key is delivered, hence a single entry of 2 in seen_after.
TEST(KeyScript, PressesAndChecksQueueInTheirOrder) {
  ScriptedTerminal term;
  std::vector<int> seen_after;
  press(term, "a<ret>")
      .then([&](const Screen&) { seen_after.push_back(term.keys_read); })
      .key(kExtendedKey + 15)
      .press("<esc>");
  const Screen screen;
  std::vector<int> keys;
  while (term.keysLeft() > 0) keys.push_back(term.readKey(screen));
  EXPECT_EQ(keys, (std::vector<int>{'a', 13, kExtendedKey + 15, 27}));
  EXPECT_EQ(seen_after, std::vector<int>{2});
}

}  // namespace
}  // namespace kv::test
