// The menu engine both programs draw and dispatch their tables with.
#include "console/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/scripted_terminal.h"

namespace kv {
namespace {

int counted = 0;
int count() { return ++counted; }

using TestMenu = Menu<int (*)()>;

std::string bracketed(const std::string& key) { return "[" + key + "] "; }

TestMenu testMenu() {
  return {{
              {"A", "FIRST", 3, count},
              {"B", "DRAWN ONLY", 5, nullptr},
              {"10", "TENTH", 6, count},
          },
          4,
          bracketed};
}

TEST(Menu, DrawsEachEntryAtItsColumnAndRow) {
  ScriptedTerminal term;
  RecordingPrinter printer;
  Console con{term, printer};
  testMenu().draw(con);
  EXPECT_EQ(con.screen().rowText(3).substr(0, 13), "   [A] FIRST ");
  EXPECT_EQ(con.screen().rowText(5).substr(0, 18), "   [B] DRAWN ONLY ");
  EXPECT_EQ(con.screen().rowText(6).substr(0, 14), "   [10] TENTH ");
  EXPECT_EQ(con.screen().rowText(4), std::string(80, ' '));
}

TEST(Menu, AsksUntilAnAnswerNamesAnEntryThatActs) {
  const TestMenu menu = testMenu();
  // Unknown keys, a key of another case and an entry without an action are
  // all asked again; only the exact key of an acting entry chooses.
  const std::vector<std::string> answers = {"X", "b", "B", "", "10", "A"};
  size_t asked = 0;
  const TestMenu::Entry& entry = menu.choose(
      [&] { return answers[asked++]; }, [&](const std::string& a) { return menu.entryFor(a); });
  EXPECT_EQ(asked, 5u);
  EXPECT_EQ(entry.label, "TENTH");
  EXPECT_EQ(menu.indexOf(entry), 2u);
}

TEST(Menu, RunsTheChosenEntryUnderItsHelpPage) {
  ScriptedTerminal term;
  RecordingPrinter printer;
  Console con{term, printer};
  const HelpPage outer{"MENU", {}}, inner{"ENTRY", {}};
  Console::HelpScope scope(con, outer);
  const TestMenu menu = testMenu();
  counted = 0;
  const HelpPage* during = nullptr;
  const int result = menu.runEntry(con, inner, *menu.entryFor("A"), [&](const TestMenu::Entry& e) {
    during = con.helpPage();
    return e.action();
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(during, &inner);
  EXPECT_EQ(con.helpPage(), &outer);
}

}  // namespace
}  // namespace kv
