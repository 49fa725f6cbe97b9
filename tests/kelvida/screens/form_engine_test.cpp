// The form engine as both screens share it: after F10 the editor, the screen
// and the record hold the same value, and a field put back to the text it
// showed gives the record back as it was.
#include <gtest/gtest.h>

#include "support/golden_screen.h"

#include <functional>
#include <vector>

#include "kelvida/screens/prescription.h"
#include "kelvida/screens/view_change.h"
#include "model/kinetic_model.h"
#include "model/target_flag.h"
#include "patient_form_env.h"
#include "text/numtext.h"

namespace kv {
namespace {

using namespace test;

struct FormEngineTest : PatientFormEnv {
  PatientRecord example = calculatedExample("ABC", prePostPre());

  void runScreen(bool prescription) {
    if (prescription)
      run(prescriptionScreen);
    else
      run(viewChangeScreen);
  }
  static std::vector<std::string> formRows(const Screen& s) {
    std::vector<std::string> rows;
    for (int r = 1; r <= 22; ++r) rows.push_back(s.rowText(r));
    return rows;
  }
};

// The target field after F10 holds the derived value as its text: the next
// digit typed changes that text, and what is stored is what the field shows.
TEST_F(FormEngineTest, AfterF10TheEditorTakesTheFieldsValue) {
  struct Case {
    bool prescription;
    int field;
    int row;
  };
  for (const Case c : {Case{false, 20, 22}, Case{true, 8, 16}}) {
    SCOPED_TRACE(c.prescription ? "prescription" : "view/change");
    env.term = ScriptedTerminal();
    open({example});
    const std::string before = bytes();
    toField(c.field);
    retype("0");
    env.press("<F10>").then([&, c](const Screen& s) {
      EXPECT_EQ(s.rowText(c.row).substr(35, 3), "57 ") << "the derived target";
      EXPECT_EQ(s.col(), 37) << "the cursor stays behind the digit typed";
    });
    env.press("8").then(
        [&, c](const Screen& s) { EXPECT_EQ(s.rowText(c.row).substr(35, 3), "58 "); });
    env.press("<ret>");
    if (c.prescription) {
      env.press("<F10>").then([&](const Screen& s) {
        EXPECT_EQ(s.rowText(16).substr(35, 3), "58 ") << "predicted for the 58 shown";
      });
    }
    env.press("<esc>");
    runScreen(c.prescription);
    EXPECT_EQ(env.term.keysLeft(), 0u) << "no chain of re-adjustment messages";
    if (c.prescription)
      EXPECT_EQ(bytes(), before);
    else
      EXPECT_EQ(stored(1).tac_trgt, 0.58f);
  }
}

// Each field is changed, F10 shows the change, the text it showed is put
// back (End or typed again) and F10 pressed again: the whole form reads as
// it did at the start, and the record is the one on file.
TEST_F(FormEngineTest, PutBackGivesTheRecordAndWhatTheFieldDerivedBack) {
  struct Case {
    const char* derived;
    bool prescription;
    int field;
    const char* other;
    const char* original;  // typed again; nullptr: End
    const char* dialyzer;
  };
  const Case cases[] = {
      {"G and VD from a BUN", false, 17, "31", "30", "NONE"},
      {"q and V-est from the percentage", false, 19, "65", nullptr, "NONE"},
      {"V-est from the weight after the first dialysis", false, 14, "75", "70", "NONE"},
      {"KD looked up for a blood flow", false, 5, "350", nullptr, "CA-110"},
      {"QD raised for equal flows", false, 5, "500", "300", "CA-110"},
      {"the exact target, not the one shown", false, 20, "45", "57", "NONE"},
      {"the time from a clearance", true, 6, "250", "200", "NONE"},
      {"W from the weight gain", true, 7, "3", nullptr, "NONE"},
      {"KD looked up for a blood flow", true, 2, "350", "300", "CA-110"},
      {"the exact target, not the one shown", true, 8, "45", nullptr, "NONE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prescription ? "prescription: " : "view/change: ") + c.derived);
    env.term = ScriptedTerminal();
    PatientRecord r = example;
    r.dialyzer = c.dialyzer;
    open({r});
    const std::string before = bytes();
    std::vector<std::string> at_start, changed, put_back;
    env.then([&](const Screen& s) { at_start = formRows(s); });
    toField(c.field);
    retype(c.other);
    env.press("<F10>").then([&](const Screen& s) { changed = formRows(s); });
    if (c.original)
      retype(c.original);
    else
      env.press("<end>");
    env.press("<F10>").then([&](const Screen& s) { put_back = formRows(s); });
    env.press("<ret><esc>");
    runScreen(c.prescription);
    EXPECT_NE(changed, at_start) << "the other value showed";
    for (size_t i = 0; i < at_start.size() && i < put_back.size(); ++i)
      EXPECT_EQ(put_back[i], at_start[i]) << "row " << i + 1;
    if (c.prescription)
      EXPECT_EQ(bytes(), before);
    else
      EXPECT_EQ(stored(1), padded(r));
  }
}

// Put back with Enter instead of F10: the volume ratio comes back too, so a
// new weight later keeps the percentage the field shows.
TEST_F(FormEngineTest, PutBackAtTheEndOfTheEditRestoresTheVolumeRatio) {
  open({example});
  toField(19);
  retype("65");
  env.press("<F10><end><ret>").then([](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
ESTIMATED VD:                      60       % body wt = 42.0 liters
)",
                                  {.top = 21, .bottom = 21, .left = 1, .right = 67}));
  });
  for (int f = 20; f != 14; f = f == 20 ? 1 : f + 1) env.press("<ret>");
  retype("72");
  env.press("<pgdn><esc>");
  runScreen(false);
  EXPECT_FLOAT_EQ(stored(1).v_est, 72 * example.v_est / example.wt2);
}

// A target the search cannot reach stays as typed; the time and the midweek
// pre-dialysis BUN become 0 and row 25 says so.
TEST_F(FormEngineTest, AnUnreachableTypedTargetIsKeptWithTheResults) {
  PatientRecord study = example;
  study.kr = 2.5f;
  study.wt1 = 92, study.wt2 = 88.8f, study.wt3 = 91.5f;
  study.bun1 = 0.88f, study.bun2 = 0.27f, study.bun3 = 0.79f;
  study.v_est = 53280;
  study.kd = 269;
  NullModelUi quiet;
  calculatePatient(study, k.session.format, k.setup.params, quiet);
  open({study});
  PatientRecord want = study;
  want.n_wk = 6;
  want.kd = 80;
  want.tac_trgt = 0.60f;
  RecordingModelUi notices;
  calculatePatient(want, k.session.format, k.setup.params, notices);
  ASSERT_TRUE(targetsNotReachable(want));
  ASSERT_FALSE(notices.notices.empty());
  toField(10);
  retype("6");
  env.press("<ret><ret>");
  retype("80");
  for (int f = 12; f < 20; ++f) env.press("<ret>");
  retype("60");
  env.press("<F10>");
  for (size_t i = 0; i < notices.notices.size(); ++i) env.press("<ret>");
  env.then([](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
DESIRED TIME-AVERAGED BUN:         60       mg/dl

               ESC = Main Menu               F-10
NO IDEAL TIME: TARGET NOT REACHABLE, RESULTS KEPT
)",
                                  {.top = 22, .bottom = 25, .left = 1, .right = 50}));
  });
  env.press("<pgdn>").then([](const Screen& s) {
    EXPECT_EQ(s.rowText(25).substr(0, 13), "NO IDEAL TIME") << "shown again after the write";
  });
  env.press("<esc>");
  runScreen(false);
  EXPECT_EQ(stored(1), padded(want));
  EXPECT_EQ(stored(1).tac_trgt, 0.60f);
}

// Text that is not one number is refused at the field in both screens.
TEST_F(FormEngineTest, TextThatIsNoNumberIsRefusedAndKept) {
  struct Case {
    bool prescription;
    int field;
    const char* typed;
  };
  const Case cases[] = {{false, 5, "ABC"}, {false, 11, "4,5"}, {true, 2, "ABC"}, {true, 5, "4,5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    env.term = ScriptedTerminal();
    open({example});
    const std::string before = bytes();
    const int row = (c.prescription ? 8 : 2) + c.field;
    toField(c.field);
    retype(c.typed);
    env.press("<F10>").then([&, c, row](const Screen& s) {
      EXPECT_EQ(env.beeps(), 1) << "F10 calculates nothing on it";
      EXPECT_EQ(s.rowText(row).substr(35, 3), c.typed);
    });
    env.press("<ret>").then([&, c, row](const Screen& s) {
      EXPECT_EQ(env.beeps(), 2);
      EXPECT_EQ(s.row(), row) << "still in the field";
      EXPECT_EQ(s.rowText(row).substr(35, 3), c.typed);
    });
    env.press("<end><ret><esc>");
    runScreen(c.prescription);
    EXPECT_EQ(bytes(), before);
  }
}

// Paging past either end after a change: the record is written and the
// form stays, with its key bar and its flag.
TEST_F(FormEngineTest, KeyBarAndFlagComeBackAfterTheWriteAtAnEnd) {
  PatientRecord flagged = example;
  flagged.kr = 4;
  flagged.t_trgt = -50;
  struct Case {
    const char* page_key;
    bool flagged_first;
  };
  for (const Case c : {Case{"<pgdn>", false}, Case{"<pgup>", true}}) {
    SCOPED_TRACE(c.flagged_first ? "PgUp at the first" : "PgDn at the last");
    env.term = ScriptedTerminal();
    open(c.flagged_first ? std::vector<PatientRecord>{flagged, example}
                         : std::vector<PatientRecord>{example, flagged});
    if (!c.flagged_first) env.press("<pgdn>");
    retype("RENAMED");
    env.press(c.page_key).then([&](const Screen& s) {
      EXPECT_EQ(env.beeps(), 1);
      EXPECT_TRUE(test::showsScreen(s, R"(
               ESC = Main Menu               F-10 = Recalculate
RESIDUAL CLEARANCE ALONE REACHES THE TARGET
)",
                                    {.top = 24, .bottom = 25, .left = 1, .right = 64}));
    });
    env.press("<esc>");
    runScreen(false);
    EXPECT_EQ(stored(c.flagged_first ? 1 : 2).name.substr(0, 8), "RENAMED ");
  }
}

}  // namespace
}  // namespace kv
