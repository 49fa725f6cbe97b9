// Start-up, the main menu and the error handler on the scripted console.
#include <gtest/gtest.h>

#include "config/config_file.h"
#include "kelvida/shell/main_menu.h"
#include "kelvida/state/error_handler.h"
#include "support/golden_screen.h"
#include "support/test_env.h"

namespace kv {
namespace {

using test::TestEnv;

// Starts the main program with no file named on the command line and returns the program to go on
// with, empty after a plain quit. The script has to be queued before this call: the keys and the
// checks given to press and then are only used while the program runs.
NextProgram run(TestEnv& env, HandOverBlock block = {}) {
  return runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, block, {}});
}

TEST(StartUp, BannerThenMenuWithNoFile) {
  TestEnv env;
  // Queued before any press, so this check runs at the program's first wait, with the banner still
  // on the screen.
  env.then([&](const Screen& s) {
    EXPECT_EQ(s.rowText(1).substr(0, 7), "     \xDB\xDB");
    // The low four bits of an attribute are the foreground colour and the high four the
    // background, so the mask leaves the background out of the comparison.
    EXPECT_EQ(s.at(1, 6).attr & 0x0F, 3);
    EXPECT_NE(s.rowText(10).find("A PROGRAM FOR ANALYSIS OF HEMODIALYSIS KELVIDA"),
              std::string::npos);
    EXPECT_EQ(s.at(10, 13).attr & 0x0F, 2);
    // Only rows 15 to 25 and columns 1 to 55 are compared, which is why the expected lines stop in
    // mid-word.
    EXPECT_TRUE(test::showsScreen(s, R"(
                             (Video = COLOR)

            This program may be copied for use in dialy
            and complete, without charge.

            The authors accept no liability for the use
            nor for any treatment based on its results.
            be checked by the responsible physician bef
            guide a dialysis prescription.

            ................ press any key to continue
)",
                                  {.top = 15, .bottom = 25, .left = 1, .right = 55}));
  });
  env.press(" ");
  env.then([&](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║                                 MAIN MENU              pre-post-pre          ║
║──────────────────────────────────────────────────────────────────────────────║
║                                                                              ║
║  1)  ENTER DATA FROM KEYBOARD                  drive:\directory              ║
║  2)  LOAD FILE FROM DISK                                                     ║
║  3)  SAVE SELECTED PATIENTS TO DISK                                          ║
║                                                 file                         ║
║  4)  LIST AND SELECT PATIENTS                   none                         ║
║  5)  VIEW/CHANGE PATIENT DATA                                                ║
║  6)  ALTER DIALYSIS PRESCRIPTION                                             ║
║  7)  SORT SELECTED PATIENTS                     printer                      ║
║                                                 9-PIN DOT MATRIX (ESC/P)     ║
║  8)  PATIENT REPORTS                                                         ║
║  9)  INSTALL & UTILITIES                                                     ║
║                                                                              ║
║  D)  DELETE FILE                                                             ║
║  F)  FORMAT CHANGE TO `post-pre-post' DIALYSIS                               ║
║  L)  LOG (set) DISK\directory FOR DATA FILES                                 ║
║  Q)  QUIT                                                                    ║
║──────────────────────────────────────────────────────────────────────────────║
║                                SELECTION =                                   ║
╚══════════════════════════════════════════════════════════════════════════════╝
)",
                                  {.top = 2, .bottom = 24}));
    // 0x70 is foreground 0 on background 7, so the file field is drawn in inverse. Column 50 is
    // the blank in front of "none", which belongs to the highlighted field too.
    EXPECT_EQ(s.at(10, 50).attr, 0x70);
    EXPECT_EQ(s.at(24, 80).attr & 0x0F, 4);
    EXPECT_EQ(s.at(23, 34).attr & 0x0F, 6);
    // The prompt "SELECTION =" fills columns 34 to 44 of row 23; after one blank the cursor waits
    // in column 46.
    EXPECT_EQ(s.row(), 23);
    EXPECT_EQ(s.col(), 46);
  });
  env.press("q");
  // An empty result means that no other program is to follow.
  EXPECT_FALSE(run(env).has_value());
  EXPECT_EQ(env.row(10).substr(24, 21), "KELVIDA SESSION ENDED");
}

TEST(StartUp, UnknownKeysOnlyRewriteThePrompt) {
  TestEnv env;
  Screen before;
  env.press(" ").then([&](const Screen& s) { before = s; });
  // None of these seven keys is a menu entry. The check below runs once, at the wait after the
  // last of them, and compares text and cursor column but no colours.
  env.press("0X<ret><esc><F10><home>z");
  env.then([&](const Screen& s) {
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.rowText(r), before.rowText(r)) << r;
    EXPECT_EQ(s.col(), before.col());
  });
  env.press("Q");
  run(env);
}

// Keys 5 to 8 are drawn but have no screen yet: they leave the menu as it
// stands, colours and cursor included, and the next key is still taken.
TEST(StartUp, KeysWithoutAnEntryOnlyRewriteThePrompt) {
  TestEnv env;
  Screen before;
  env.press(" ").then([&](const Screen& s) { before = s; });
  // The screen is checked after each key, so damage done by one key cannot be hidden by the next.
  for (const std::string key : {"X", "0", "<esc>"}) {
    // The key is captured by value because the check runs inside run, when the loop variable is
    // gone. The screen is captured by reference because it is still empty here and is filled
    // during the run.
    env.press(key).then([&, key](const Screen& s) {
      // ASSERT_EQ leaves the lambda at the first cell that differs, so a spoilt screen gives one
      // failure per key and not up to 2000.
      for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c)
          ASSERT_EQ(s.at(r, c), before.at(r, c)) << key << " " << r << "," << c;
      EXPECT_EQ(s.row(), 23);
      EXPECT_EQ(s.col(), 46);
    });
  }
  env.press("Q");
  EXPECT_FALSE(run(env).has_value());
  EXPECT_EQ(env.row(10).substr(24, 21), "KELVIDA SESSION ENDED");
}

TEST(StartUp, ReentryShowsNoBannerAndKeepsTheHandedOverDirectory) {
  TestEnv env;
  env.then([&](const Screen& s) {
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(s.rowText(r), std::string(80, ' ')) << r;
    EXPECT_NE(s.rowText(25).find("press any key"), std::string::npos);
  });
  // The substring starts at index 49, which is column 50: the directory stands there with a blank
  // on either side.
  env.press(" ").then(
      [&](const Screen& s) { EXPECT_EQ(s.rowText(7).substr(49, 10), " C:\\DATA\\ "); });
  env.press("Q");
  // The block holds the entered file name, the re-entry flag and the data directory, in that
  // order. The flag of 1 is what suppresses the banner here.
  run(env, HandOverBlock{"", 1, "C:\\DATA\\"});
}

// The hidden copies of writes a kill cut short, in the working and the data
// directory, are gone after the start once they are stale.
TEST(StartUp, RemovesStaleTemporariesOfKilledWrites) {
  TestEnv env;
  std::filesystem::create_directories(env.dir / "DATA");
  const auto stale = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
  for (const char* name : {".kv-tmp-CONFIG", "DATA/.kv-tmp-RECORD"}) {
    env.dir.write(name, "copy of a file");
    // The time is set after the write, since writing gives the file the present time and it would
    // no longer count as stale.
    std::filesystem::last_write_time(env.dir / name, stale);
  }
  env.press(" Q");
  run(env, HandOverBlock{"", 0, "C:\\DATA\\"});
  EXPECT_FALSE(std::filesystem::exists(env.dir / ".kv-tmp-CONFIG"));
  EXPECT_FALSE(std::filesystem::exists(env.dir / "DATA" / ".kv-tmp-RECORD"));
}

TEST(StartUp, MenuIsDrawnOnBlackWhateverColourAStepLeft) {
  TestEnv env(false);
  Kelvida k(env.con, env.fs);
  // Foreground 0 on background 7 is the inverse of the menu's normal 0x07. If drawing took over
  // the current colour, the cells checked below would show background 7.
  env.con.color(0, 7);  // as a highlighted line leaves it when a failure cuts it short
  drawMainMenu(k);
  EXPECT_EQ(env.con.screen().at(12, 60).attr, 0x07);
  EXPECT_EQ(env.con.screen().at(23, 50).attr >> 4, 0);
}

TEST(StartUp, MonoChangesOnlyRowOneColour) {
  Screen color_menu, mono_menu;
  TestEnv a, b;
  // Has to be set before run(b), as the start is what reads it. The two environments are otherwise
  // alike, so a difference between the menus comes from this setting.
  b.term.color = false;
  a.press(" ").then([&](const Screen& s) { color_menu = s; }).press("Q");
  b.press(" ").then([&](const Screen& s) { mono_menu = s; }).press("Q");
  run(a);
  run(b);
  EXPECT_EQ(color_menu.at(1, 2).attr & 0x0F, 1);
  EXPECT_EQ(mono_menu.at(1, 2).attr & 0x0F, 2);
  // Starts at row 2 because row 1 is the one row allowed to differ, with foreground 1 in colour
  // and 2 in mono.
  for (int r = 2; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      ASSERT_EQ(color_menu.at(r, c), mono_menu.at(r, c)) << r << "," << c;
}

TEST(StartUp, KeyNineHandsOverToTheUtilities) {
  TestEnv env;
  // A copy under another name shows that the file handed over is the one from the block, not the
  // example's own name.
  env.dir.write("A.BAB", env.dir.read("EXAMPLE.BAB"));
  env.press(" <ret>9");  // the key, the selection of the reopened file, 9
  auto next = run(env, HandOverBlock{"A.BAB", 0, "B:"});
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->program, ProgramId::KvTool);
  // The start was made with flag 0 and the hand-over carries 1, so that coming back from the
  // utilities shows no banner.
  EXPECT_EQ(next->block.reentry_flag, 1);
  EXPECT_EQ(next->block.data_directory, "B:");
  EXPECT_EQ(next->block.entered_file_name, "A.BAB");
}

TEST(StartUp, MissingOrDamagedConfigurationEndsTheStart) {
  TestEnv missing(false);
  missing.press(" ");
  EXPECT_THROW(run(missing), StartupError);

  TestEnv damaged;
  damaged.dir.write("KELVIDA.DTA", "\"only\",\"two\"\r\n");
  damaged.press(" ");
  // Caught by hand and not with EXPECT_THROW, because the message has to name the damaged file as
  // well.
  try {
    run(damaged);
    FAIL() << "started on a damaged file";
  } catch (const StartupError& e) {
    EXPECT_NE(std::string(e.what()).find("KELVIDA.DTA"), std::string::npos);
  }
}

// The installed file with its dialyzer table grown to `count` entries.
std::string withDialyzers(const std::string& dta, size_t count) {
  std::string out = dta;
  // Counting starts after the entries already present, so a count of 0, or any count not above
  // theirs, returns the text unchanged. Entry 41 is added as "X41",341.
  for (size_t n = parseConfiguration(dta, kToolDialyzerPlaces, nullptr).dialyzers.size() + 1;
       n <= count; ++n)
    out += "\"X" + std::to_string(n) + "\"," + std::to_string(300 + n) + "\r\n";
  return out;
}

TEST(StartUp, AcceptsWhatTheUtilitiesKeep) {
  // A trailing empty line, and 41 to 50 dialyzers: the first 40 are used,
  // said once on the start screen.
  struct {
    // The size the table is grown to; 0 keeps the installed table.
    size_t dialyzers;
    std::string extra;
    bool notice;
  } cases[] = {{0, "\r\n", false}, {41, "", true}, {50, "\r\n", true}};
  for (const auto& c : cases) {
    TestEnv env;
    const std::string dist = env.dir.read("KELVIDA.DTA");
    const size_t installed =
        parseConfiguration(dist, kToolDialyzerPlaces, nullptr).dialyzers.size();
    env.dir.write("KELVIDA.DTA", withDialyzers(dist, c.dialyzers) + c.extra);
    Kelvida k(env.con, env.fs);
    env.then([&](const Screen& s) {
      const std::string notice =
          "KELVIDA.DTA holds more than 40 dialyzers: KELVIDA uses the first 40";
      // Compares two truth values, so the one line demands the notice where it is due and its
      // absence where it is not.
      EXPECT_EQ(s.rowText(24).substr(0, notice.size()) == notice, c.notice) << env.dump();
    });
    env.press(" ");
    // Called directly and not through runKelvida, so that the loaded setup can be examined
    // afterwards.
    startUp(k);
    EXPECT_EQ(k.setup.config.dialyzers.size(), c.notice ? 40u : installed) << c.dialyzers;
    drawMainMenu(k);
    EXPECT_EQ(env.row(25), std::string(80, ' '));
  }
}

TEST(StartUp, ParameterThatReadsAsZeroIsNamedOnTheFirstMenu) {
  TestEnv env;
  std::string dta = env.dir.read("KELVIDA.DTA");
  // The six characters replaced are 0.40 with its quotes. The empty quoted field keeps the number
  // of fields the same, so the file still loads and only the slope reads as 0.
  dta.replace(dta.find("\"0.40\""), 6, "\"\"");
  env.dir.write("KELVIDA.DTA", dta);
  const std::string notice = "KELVIDA.DTA: no slope: targets use 0 until KV-TOOL entry 11 sets it";
  env.press(" ").then([&](const Screen& s) {
    EXPECT_EQ(s.rowText(25).substr(0, notice.size() + 1), notice + " ") << env.dump();
    EXPECT_EQ(s.rowText(3).substr(34, 9), "MAIN MENU");
  });
  env.press("Q");
  run(env);
  // Once: the next drawing of the menu has an empty status row.
  TestEnv again;
  again.dir.write("KELVIDA.DTA", dta);
  Kelvida k(again.con, again.fs);
  again.press(" ");
  startUp(k);
  EXPECT_EQ(k.setup.params.slope, 0.0f);
  // The intercept keeps its value, which shows that the emptied field did not shift the ones after
  // it.
  EXPECT_EQ(k.setup.params.intercept, 0.1f);
  drawMainMenu(k);
  EXPECT_EQ(again.row(25).substr(0, notice.size()), notice);
  // The first drawing used up the notice, so this one has to leave row 25 blank.
  drawMainMenu(k);
  EXPECT_EQ(again.row(25), std::string(80, ' '));
}

struct HandlerCase {
  int number;
  std::string message;
  const char* key;
  Outcome outcome;
};

TEST(MainErrorHandler, MessagesAndOutcomes) {
  const HandlerCase cases[] = {
      {53, "FILE 'X.BAB' NOT FOUND", "<ret>", Outcome::Menu},
      {61, "DISK FULL", "<ret>", Outcome::Menu},
      {55, "FILE 'X.BAB' IS CURRENTLY OPEN", "<ret>", Outcome::Menu},
      {64, "ILLEGAL FILE NAME", "<ret>", Outcome::Menu},
      {67, "DIRECTORY FULL", "<ret>", Outcome::Menu},
      {68, "PRINTER NOT READY", "<ret>", Outcome::Menu},
      {24, "PRINTER NOT READY", "<ret>", Outcome::Menu},
      {25, "PRINTER NOT READY", "<ret>", Outcome::Menu},
      {70, "DISK OR FILE IS WRITE PROTECTED", "<ret>", Outcome::Menu},
      {71, "DISK DRIVE NOT READY", "<ret>", Outcome::Retry},
      {71, "DISK DRIVE NOT READY", "<esc>", Outcome::Menu},
      {75, "PATH/FILE ACCESS ERROR", "<ret>", Outcome::Menu},
      {76, "PATH NOT FOUND", "<ret>", Outcome::Retry},
      {76, "PATH NOT FOUND", "<esc>", Outcome::Menu},
      {9, "EXCEEDED MAXIMUM # OF PATIENTS", "<ret>", Outcome::Menu},
      {15, "EXCEEDED MAXIMUM # OF PATIENTS", "<ret>", Outcome::Menu},
  };
  for (const auto& c : cases) {
    TestEnv env(false);
    Kelvida k(env.con, env.fs);
    // The messages for 53 and 55 quote this name.
    k.setup.block.entered_file_name = "X.BAB";
    // With the cursor on row 5, the message is expected on row 6 and the key prompt on row 7.
    env.con.locate(5, 1);
    env.press(c.key);
    EXPECT_EQ(mainErrorHandler(k.errors, Failure(c.number, 7)), c.outcome) << c.number;
    EXPECT_EQ(env.row(6).substr(0, c.message.size()), c.message) << c.number;
    // Only 71 and 76 offer a choice: RETURN gives Retry and ESC gives Menu. The others wait for
    // RETURN and lead to the menu. Just the start of the row is compared.
    std::string next = c.number == 71 || c.number == 76
                           ? "PRESS 'RETURN' TO TRY AGAIN, 'ESC' FOR MAIN MENU "
                           : "PRESS 'RETURN'";
    EXPECT_EQ(env.row(7).substr(0, next.size()), next) << c.number;
  }
}

TEST(MainErrorHandler, DivisionByZeroIsSilentAndUndefinedShowsNumberAndPlace) {
  TestEnv env(false);
  Kelvida k(env.con, env.fs);
  env.con.locate(5, 1);
  // Five characters from column 1 leave the cursor in column 6, where it must still be after the
  // silent handling.
  env.con.print("PCR =");
  EXPECT_EQ(mainErrorHandler(k.errors, Failure(11, 3)), Outcome::Next);
  EXPECT_EQ(env.term.keys_read, 0);
  EXPECT_EQ(env.con.row(), 5);  // nothing printed, not even a line end: output goes on
  EXPECT_EQ(env.con.col(), 6);

  env.con.locate(25, 1);
  env.con.print("OLD TEXT ON ROW 25");
  env.press("<ret>");
  // The second argument is the place of the failure, shown after IN LINE; the first is the error
  // number in the brackets.
  EXPECT_EQ(mainErrorHandler(k.errors, Failure(5, 1234)), Outcome::Menu);
  EXPECT_EQ(env.row(24).substr(0, 55), "   UNDEFINED ERROR ( 5 ) IN LINE  1234 , PRESS 'RETURN'");
  EXPECT_EQ(env.row(25), std::string(80, ' '));
}

TEST(MainErrorHandler, GuardedRetriesThenGoesOn) {
  TestEnv env(false);
  Kelvida k(env.con, env.fs);
  int tries = 0;
  // One RETURN for each of the two failures: tries 1 and 2 throw, each key asks for another try,
  // and the third goes through, so guarded returns true.
  env.press("<ret><ret>");
  EXPECT_TRUE(guarded(k, [&] {
    if (++tries < 3) throw Failure(kDiskNotReady);
  }));
  EXPECT_EQ(tries, 3);
  // A division by zero is neither retried nor sent to the menu: guarded returns false, takes no
  // key, and the caller goes on.
  EXPECT_FALSE(guarded(k, [&] { throw Failure(kDivisionByZero); }));
  env.press("<ret>");
  // The Menu outcome leaves guarded as a ToMenu exception, so the steps after it in the caller are
  // skipped.
  EXPECT_THROW(guarded(k, [&] { throw Failure(kDiskFull); }), ToMenu);
}

}  // namespace
}  // namespace kv
