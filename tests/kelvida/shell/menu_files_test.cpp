// The main menu's file commands end to end: reopening at start, the file
// prompt's checks, L, D and F.
#include <gtest/gtest.h>

#include "kelvida/screens/file_prompt.h"
#include "kelvida/screens/patient_files.h"
#include "kelvida/state/kelvida.h"

namespace kv {
namespace {

using test::patientFile;

struct MenuFilesTest : ::testing::Test {
  test::TestEnv env;
  HandOverBlock block;
  std::vector<std::string> args;
  std::string menu;  // the screen at the last main menu, before Q

  void SetUp() override {
    env.dir.write("A.BAB", patientFile(3, "A"));
    env.dir.write("EXAMPLE.BAB", patientFile(2, "E"));
  }
  // Runs the program: any key at start, then `keys`; the main menu that
  // follows them is kept in `menu` and Q ends the run.
  void run(const std::string& keys) {
    env.press(" ").press(keys);
    env.then([this](const Screen&) { menu = env.dump(); }).press("Q");
    EXPECT_EQ(runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, block, args}), std::nullopt);
    EXPECT_EQ(env.term.keysLeft(), 0u);
  }
  std::string menuRow(int r) const { return menu.substr(size_t(r - 1) * 81, 80); }
  bool seen(const std::string& text) const { return test::shows(env, text); }
};

TEST(FileNameCheck, OnlyPlainBaseNamesPass) {
  struct Case {
    const char* typed;
    NameCheck::Kind kind;
    const char* text;
  };
  const Case cases[] = {
      {"X", NameCheck::Accepted, "X.BAB"},
      {"X.BAB", NameCheck::Accepted, "X.BAB"},
      {"ABCDEFGH.BAB", NameCheck::Accepted, "ABCDEFGH.BAB"},
      {"X.ABA", NameCheck::AskAgain, "INVALID EXTENSION"},
      {"B:X", NameCheck::AskAgain, "OMIT DISK DRIVE PREFIX"},
      {"B:X.BAB", NameCheck::AskAgain, "OMIT DISK DRIVE PREFIX"},
      {"DATA\\X", NameCheck::AskAgain, "OMIT DIRECTORY PREFIX"},
      {"..\\..\\X.BAB", NameCheck::AskAgain, "INVALID EXTENSION"},
      {"\\X.BAB", NameCheck::AskAgain, "OMIT DIRECTORY PREFIX"},
      {"A/B", NameCheck::Illegal, ""},
      {"A/B.BAB", NameCheck::Illegal, ""},
      {"ABCDEFGHI", NameCheck::Illegal, ""},
      {".BAB", NameCheck::Illegal, ""},
      {"A*", NameCheck::Illegal, ""},
  };
  for (const Case& c : cases) {
    const NameCheck check = checkFileName(c.typed, prePostPre());
    EXPECT_EQ(check.kind, c.kind) << c.typed;
    if (c.kind != NameCheck::Illegal) {
      EXPECT_EQ(check.text, c.text) << c.typed;
    }
  }
  EXPECT_EQ(checkFileName("X.ABA", postPrePost()).text, "X.ABA");
}

TEST_F(MenuFilesTest, StartWithoutFile) {
  run("");
  EXPECT_EQ(menuRow(10).substr(49, 7), " none  ");
}

TEST_F(MenuFilesTest, CommandLineNameIsUpperCased) {
  args = {"example"};
  run("<ret>");  // the list's prompt
  EXPECT_EQ(menuRow(10).substr(49, 13), " EXAMPLE.BAB ");
  args = {"a.bab"};
  run("<ret>");
  EXPECT_EQ(menuRow(10).substr(49, 7), " A.BAB ");
}

TEST_F(MenuFilesTest, AbaArgumentSwitchesTheFormat) {
  env.dir.write("X.ABA", patientFile(1, "X"));
  args = {"x.aba"};
  run("<ret>");
  EXPECT_EQ(menuRow(3).substr(57, 13), "post-pre-post");
  EXPECT_EQ(menuRow(19).substr(0, 47), "\xBA  F)  FORMAT CHANGE TO `pre-post-pre' DIALYSIS");
  EXPECT_EQ(menuRow(10).substr(49, 7), " X.ABA ");
}

TEST_F(MenuFilesTest, HandedOverNamesStayInTheDataDirectory) {
  block.entered_file_name = "..\\..\\A.BAB";
  run("A<ret><ret>");  // the prompt after the message, then the list
  EXPECT_EQ(menuRow(10).substr(49, 7), " A.BAB ");

  block.entered_file_name = "A/B";
  run("<ret>");  // PRESS 'RETURN'
  EXPECT_EQ(menuRow(10).substr(49, 7), " none  ");
}

TEST_F(MenuFilesTest, MissingFileAtStartIsReportedAndAskedFor) {
  args = {"NOPE"};
  bool reported = false;
  env.press(" ").then([&](const Screen&) {
    reported = seen("FILE 'NOPE.BAB' NOT FOUND ON DISK:\\directory ") && seen("PRESS 'RETURN' ");
  });
  env.press("<ret><ret>");  // PRESS 'RETURN', then an empty name at the prompt: the main menu
  env.then([this](const Screen&) { menu = env.dump(); }).press("Q");
  runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, block, args});
  EXPECT_TRUE(reported);
  EXPECT_EQ(menuRow(10).substr(49, 7), " none  ");
}

TEST_F(MenuFilesTest, ExistenceCheckAtStartIsInvisible) {
  // Named well at once, or only at the prompt that follows a refused name:
  // the listing line of the check is black on black either way.
  env.dir.write("BIG.BAB", patientFile(151, "B"));  // the limit notice waits with it on screen
  for (const char* arg : {"BIG", "B:BIG"}) {
    SCOPED_TRACE(arg);
    args = {arg};
    env.press(" ");
    if (std::string(arg) != "BIG") env.press("BIG<ret>");
    int row = 0;
    size_t col = std::string::npos;
    uint8_t attr = 0xFF;
    env.then([&](const Screen& s) {
      for (row = 1; row <= 25 && col == std::string::npos; ++row)
        col = env.row(row).find("BIG     .BAB");
      --row;
      if (col != std::string::npos) attr = s.at(row, int(col) + 1).attr;
    });
    env.press("<ret><esc><ret>");  // the notice, the list's first page, its prompt
    env.press("Q");
    runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, block, args});
    ASSERT_NE(col, std::string::npos);
    EXPECT_EQ(attr, 0x00);
    EXPECT_EQ(env.term.keysLeft(), 0u);
  }
}

TEST_F(MenuFilesTest, PromptChecksAndIllegalNames) {
  bool drive = false, dir = false, ext = false;
  env.press(" 2B:X<ret>").then([&](const Screen&) { drive = seen("OMIT DISK DRIVE PREFIX"); });
  env.press("DATA\\X<ret>").then([&](const Screen&) { dir = seen("OMIT DIRECTORY PREFIX"); });
  env.press("X.ABA<ret>").then([&](const Screen&) { ext = seen("INVALID EXTENSION"); });
  // Insert mode lets a name grow past 8 characters: refused.
  env.press("<ins>ABCDEFGHIJ<ret>");
  bool illegal = false;
  env.then([&](const Screen&) { illegal = seen("ILLEGAL FILE NAME"); }).press("<ret>");
  env.press("Q");
  runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, block, args});
  EXPECT_TRUE(drive && dir && ext && illegal);
}

TEST_F(MenuFilesTest, NoDataFilesAndMissingDirectory) {
  std::filesystem::create_directories(env.dir / "EMPTY");
  block.data_directory = "C:\\EMPTY\\";
  bool none = false;
  env.press(" 2").then([&](const Screen&) {
    none = seen("THIS DISK:\\directory HAS NO 'pre-post-pre' DATA FILES");
  });
  env.press("<ret>");
  // Saving lists nothing and asks for the name all the same.
  env.press("LC:\\NODIR<ret>2");
  bool missing = false;
  env.then([&](const Screen&) { missing = seen("PATH NOT FOUND"); }).press("<esc>");
  env.press("Q");
  runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, block, args});
  EXPECT_TRUE(none);
  EXPECT_TRUE(missing);
}

TEST_F(MenuFilesTest, DataDirectoryEntries) {
  run("Lc:\\data<ret>");
  EXPECT_EQ(menuRow(7).substr(49, 10), " C:\\DATA\\ ");
  bool drive = false, colon = false, slash = false;
  env.press(" L1:\\X<ret>").then([&](const Screen&) { drive = seen("VALID DISK DRIVES: A - Z"); });
  env.press("C<ret>").then(
      [&](const Screen&) { colon = seen("PLEASE INCLUDE COLON (:) AFTER DISK DRIVE"); });
  env.press("C:DATA<ret>").then([&](const Screen&) {
    slash = seen("PLEASE PRECEDE DIRECTORY NAME WITH (\\)");
  });
  env.press("B:<ret>");
  env.then([this](const Screen&) { menu = env.dump(); }).press("Q");
  runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, block, args});
  EXPECT_TRUE(drive && colon && slash);
  EXPECT_EQ(menuRow(7).substr(49, 4), " B: ");
}

TEST_F(MenuFilesTest, DataDirectoryRefusesADoubleQuote) {
  // KELVIDA.DTA cannot carry it, and the directory travels there via KV-TOOL.
  run("LC:\\A\"B<ret><C-y>C:\\AB<ret>");
  EXPECT_EQ(env.beeps(), 1);
  EXPECT_EQ(menuRow(7).substr(49, 8), " C:\\AB\\ ");
}

TEST_F(MenuFilesTest, DataDirectoryClosesTheOpenFileUnlessNothingIsEntered) {
  args = {"A"};
  run("<ret>L<ret>");
  EXPECT_EQ(menuRow(10).substr(49, 7), " A.BAB ");
  // End brings the current directory back; it closes the file all the same.
  env.press(" <ret>L<end><ret>");
  env.then([this](const Screen&) { menu = env.dump(); }).press("Q");
  block.data_directory = "C:\\";
  runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, block, args});
  EXPECT_EQ(menuRow(10).substr(49, 7), " none  ");
  EXPECT_EQ(menuRow(7).substr(49, 5), " C:\\ ");
}

TEST_F(MenuFilesTest, FormatChange) {
  args = {"A"};
  run("<ret>FN");
  EXPECT_EQ(menuRow(3).substr(57, 12), "pre-post-pre");
  EXPECT_EQ(menuRow(10).substr(49, 7), " A.BAB ");
  bool closing = false;
  env.press(" <ret>F").then(
      [&](const Screen&) { closing = env.row(12).substr(9, 26) == "FILE A.BAB WILL BE CLOSED "; });
  env.press("Y");
  env.then([this](const Screen&) { menu = env.dump(); }).press("Q");
  runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, block, args});
  EXPECT_TRUE(closing);
  EXPECT_EQ(menuRow(3).substr(57, 13), "post-pre-post");
  EXPECT_EQ(menuRow(10).substr(49, 7), " none  ");
}

TEST_F(MenuFilesTest, DeleteRefusesTheOpenFile) {
  args = {"A"};
  bool open = false;
  env.press(" <ret>DA<ret>Y").then([&](const Screen&) {
    open = seen("FILE 'A.BAB' IS CURRENTLY OPEN");
  });
  env.press("<ret>DEXAMPLE<ret>NDEXAMPLE<ret>Y");
  env.press("Q");
  runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, block, args});
  EXPECT_TRUE(open);
  EXPECT_TRUE(std::filesystem::exists(env.dir / "A.BAB"));
  EXPECT_FALSE(std::filesystem::exists(env.dir / "EXAMPLE.BAB"));
}

}  // namespace
}  // namespace kv
