// The view/change screen driven key by key, down to the bytes of the file.
#include "kelvida/screens/view_change.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "model/dialyzer_clearance.h"
#include "patient_form_env.h"
#include "support/golden_screen.h"
#include "text/numtext.h"

namespace kv {
namespace {

using namespace test;

// Fixture for driving viewChangeScreen from a key script. A test opens records into a data file,
// queues keys with press() and checks with then(), and only then calls runScreen(). The checks run
// inside that call, when the script reaches them, so whatever they refer to must still exist by
// then. What was written is read back afterwards through stored() and bytes().
struct ViewChangeTest : PatientFormEnv {
  PatientRecord example = calculatedExample("ABC", prePostPre());
  PatientRecord second = calculatedExample("SECOND", prePostPre());
  // Expected records are worked out with this pair, so they match what the screen stores only
  // while the session under test calculates with the same values.
  ModelParameters line{0.40f, 0.10f};

  void runScreen() { run(viewChangeScreen); }
  // Takes the record by value, so the caller's copy stays as it was. The expectation comes from
  // the same calculatePatient() the program uses: comparing with it shows that the screen passes
  // on the right inputs and stores the outcome, not that the model's arithmetic is right.
  PatientRecord recalculated(PatientRecord r) const {
    NullModelUi ui;
    calculatePatient(r, k.session.format, line, ui);
    return r;
  }
};

// The figures hang together: URR is (80 - 30) / 80 = 62.50 %, and the estimated VD of 60 % of the
// 70 kg after the first dialysis is 42.0 liters.
TEST_F(ViewChangeTest, DrawsTheFormWithResultsAndKeyBar) {
  open({example, second});
  // Set by the callback and tested at the end; without it the test would pass even if the script
  // never reached the screen checks.
  bool checked = false;
  env.then([&](const Screen& s) {
    checked = true;
    EXPECT_TRUE(showsScreen(s, R"(
               VIEW/CHANGE DATA FOR PT #  1        ( 1 )

PATIENT NAME:                      ABC
UNIT NUMBER:                       U1                  g =  7.71 mg/min
DATE OF STUDY:                     01/15/24          pcr =  1.17 gm/kg NBW/day
DIALYZER TYPE:                     NONE               VD = 41.87 liters
BLOOD FLOW RATE:                   300      ml/min       = 59.82 % BW
DIALYSATE FLOW RATE:               500      ml/min    TB =  4.13 hrs
TIME BETWEEN DIALYSES:             44       hrs      spKt/V at TB =  1.19*
TIME ON THIS DIALYSIS:             4        hrs              Kt/V =  1.15
AVERAGE TIME ON DIALYSIS:          4        hrs            spKt/V =  1.15*
NUMBER OF DIALYSES/WK:             3               stdKt/V(no KR) =  1.95
RESIDUAL CLEARANCE:                0        ml/min     eKt/V(art) =  1.00
DIALYZER CLEARANCE:                200      ml/min            URR = 62.50* %
WEIGHT BEFORE 1ST DIALYSIS:        72       kg        stdKt/V(KR) =  1.95
WEIGHT AFTER  1ST DIALYSIS:        70       kg
WEIGHT BEFORE 2ND DIALYSIS:        72       kg
BUN BEFORE 1ST DIALYSIS:           80       mg/dl
BUN AFTER  1ST DIALYSIS:           30       mg/dl
BUN BEFORE 2ND DIALYSIS:           75       mg/dl
ESTIMATED VD:                      60       % body wt = 42.0 liters
)",
                            {.top = 1, .bottom = 21}));
    EXPECT_TRUE(test::showsScreen(s, R"(
               ESC = Main Menu               F-10 = Recalculate
)",
                                  {.top = 24, .bottom = 24, .left = 1, .right = 64}));
    EXPECT_EQ(s.at(24, 15).attr, 0x70);
    // The mask keeps the low four bits, the foreground colour, so these checks leave the
    // background open. Entries and results use 3, units such as ml/min use 6.
    EXPECT_EQ(s.at(3, 1).attr & 0x0F, 2);
    EXPECT_EQ(s.at(3, 36).attr & 0x0F, 3);
    EXPECT_EQ(s.at(7, 45).attr & 0x0F, 6);
    // Below the thrice-weekly minimums: '*' and the warning colour.
    EXPECT_EQ(s.at(11, 70).attr & 0x0F, 12);
    // Columns 70 and 73 are the first and last digit of 1.15, so the whole figure has to carry the
    // warning colour.
    EXPECT_EQ(s.at(11, 73).attr & 0x0F, 12);
    EXPECT_EQ(s.at(12, 70).attr & 0x0F, 3);
    EXPECT_EQ(s.at(14, 76).attr & 0x0F, 6);
    EXPECT_EQ(s.row(), 3);
    EXPECT_EQ(s.col(), 36);
  });
  env.press("<esc>");
  runScreen();
  EXPECT_TRUE(checked);
}

// Changing text alone must not start the model. The g of 1.25 set below would not survive a
// calculation, so finding it in the stored record shows that none ran.
TEST_F(ViewChangeTest, NameOnlyChangeIsWrittenWithoutCalculation) {
  example.g = 1.25f;  // a calculation would replace it
  open({example, second});
  const std::string before = bytes();
  retype("DOE, JANE");
  env.press("<ret><pgdn><esc>");
  runScreen();
  PatientRecord want = example;
  want.name = "DOE, JANE";
  // Text comes back from the file filled out with blanks to the field's width, hence padded(); the
  // name table gives the same name without them.
  EXPECT_EQ(stored(1), padded(want));
  EXPECT_EQ(k.patients.nameOf(1), "DOE, JANE");
  EXPECT_EQ(bytes().substr(128), before.substr(128)) << "the second record was left alone";
}

TEST_F(ViewChangeTest, AFileReplacedUnderTheSessionIsAskedAboutAndNothingGoesIntoTheOldOne) {
  // The open file is replaced on disk (renamed over by a program that keeps
  // no lock) while the record is changed: the change goes into the file as
  // it now is only when the user says so - at its record while that still
  // holds the same study, else after the file's last record.
  PatientRecord other = calculatedExample("OTHER", prePostPre());
  // Name and unit number both differ from the open study, so record 1 of the replacement cannot be
  // taken for it.
  other.unitno = "U-OTHER";
  struct Case {
    const char* what;
    std::vector<PatientRecord> replacement;
    const char* answer;
    // In the first case the study goes over record 1 of two; in the second it is added behind the
    // single record. Both files therefore end with two records, 256 bytes.
    int written_at;  // 0: nothing written
  } cases[] = {
      {"the same study still first", {example, other}, "Y", 1},
      {"another study first", {other}, "Y", 2},
      {"answered N", {other}, "N", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open({example, second});
    std::string replacement;
    for (const PatientRecord& r : c.replacement) {
      const RecordBytes b = packRecord(r);
      replacement.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    env.dir.write("NEW.TMP", replacement);
    // Renaming puts a different file under the old name while the session still holds the former
    // one open. Writing to the name directly would only change the contents of the file already
    // open and would not bring up the question.
    std::filesystem::rename(env.dir / "NEW.TMP", env.dir / file_name);
    bool asked = false;
    std::string told;
    retype("DOE, JANE");
    env.press("<ret><pgdn>").then([&](const Screen&) {
      asked = shows(env, "FILE " + file_name +
                             " WAS REPLACED: WRITE THIS STUDY INTO IT AS IT IS NOW? (Y/N) N");
    });
    // Row 24 is copied here because the Enter queued next answers the message, and the row need
    // not keep it until runScreen() returns.
    env.press(c.answer).then([&](const Screen&) { told = env.row(24); });
    env.press("<ret><esc>");
    runScreen();
    EXPECT_TRUE(asked) << env.dump();
    if (c.written_at == 0) {
      EXPECT_EQ(bytes(), replacement);
      EXPECT_NE(told.find("NOTHING WRITTEN"), std::string::npos) << told;
      continue;
    }
    EXPECT_NE(
        told.find("STUDY WRITTEN AS RECORD " + std::to_string(c.written_at) + " OF " + file_name),
        std::string::npos)
        << told;
    EXPECT_EQ(bytes().size(),
              (c.written_at == 1 ? c.replacement.size() : c.replacement.size() + 1) * 128);
    EXPECT_EQ(stored(c.written_at).name.substr(0, 9), "DOE, JANE");
    // The other records of the file as it now is stay as they are.
    EXPECT_EQ(c.written_at == 1 ? bytes().substr(128) : bytes().substr(0, 128),
              c.written_at == 1 ? replacement.substr(128) : replacement.substr(0, 128));
    // The session must have moved over to the file now under the name, with its record count
    // following; otherwise later changes would go into the replaced one.
    EXPECT_TRUE(k.patients.file().stillAtItsName());
    EXPECT_EQ(k.patients.count(), 2);
  }
}

// Two stages are checked: leaving the blood flow field shows the new clearance at once, and paging
// away recalculates the remaining results and writes the record.
TEST_F(ViewChangeTest, BloodFlowOfATableDialyzerShowsTheClearanceAtOnceAndRecalculatesOnPaging) {
  example.dialyzer = "CA-110";
  open({example, second});
  PatientRecord want = example;
  want.qb = 350;
  dialyzerClearanceFromKoA(want, 430);
  // If the new flow gave the old clearance, the screen check below would pass without any update.
  ASSERT_NE(want.kd, example.kd);
  // Fields are numbered from 1 at the patient name, and field n stands on row n + 2, so field 5 is
  // the blood flow on row 7.
  toField(5);
  retype("350");
  env.press("<ret>").then([&](const Screen& s) {
    EXPECT_EQ(s.rowText(14).substr(34, 5), " " + std::to_string(want.kd) + " ");
    EXPECT_EQ(s.at(14, 36).attr & 0x0F, 15);
  });
  env.press("<pgdn><esc>");
  runScreen();
  EXPECT_EQ(stored(1), padded(recalculated(want)));
}

// The estimate is kept as a percentage of this weight: 60 % of 75 kg gives 45.0 liters, stored as
// 45000 ml. Keeping the old 42 liters instead would silently turn 60 % into 56 %.
TEST_F(ViewChangeTest, NewWeightAfterTheFirstDialysisKeepsThePercentage) {
  open({example});
  toField(14);
  retype("75");
  env.press("<ret>").then(
      [&](const Screen& s) { EXPECT_EQ(s.rowText(21).substr(56, 11), "45.0 liters"); });
  env.press("<esc>");
  runScreen();
  EXPECT_FLOAT_EQ(stored(1).v_est, 45000);
  EXPECT_FLOAT_EQ(stored(1).wt2, 75);
}

TEST_F(ViewChangeTest, TargetZeroAndF10ShowsTheDerivedTargetInBrightWhite) {
  example.tac_trgt = 0.5f;
  open({example});
  // A target of zero asks the model to derive one, so the expected record is the same study
  // calculated from zero. It starts at 0.5 so that the derived target has to replace a real one.
  const PatientRecord derived = recalculated([&] {
    PatientRecord r = example;
    r.tac_trgt = 0;
    return r;
  }());
  toField(20);
  retype("0");
  env.press("<F10>").then([&](const Screen& s) {
    // The record holds the target at a hundredth of the mg/dl on the form and the ideal time in
    // minutes, hence the factor 100 here and the division by 60 below.
    EXPECT_EQ(s.rowText(22).substr(34, 3), picture("###", derived.tac_trgt * 100));
    EXPECT_EQ(s.at(22, 36).attr & 0x0F, 15);
    EXPECT_EQ(s.rowText(8).substr(59, 5), picture("##.##", derived.t_trgt / 60.0f));
    EXPECT_EQ(s.at(8, 60).attr & 0x0F, 15);
  });
  env.press("<esc>");
  runScreen();
  EXPECT_EQ(stored(1), padded(derived));
}

TEST_F(ViewChangeTest, F10MidEditResumesWithTextCursorAndInsertMode) {
  open({example});
  // ABC, cursor on B, insert mode on, X typed: AXBC with the cursor on B.
  env.press("<right><ins>X<F10>").then([](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
               VIEW/CHANGE DATA FOR PT #  1        ( 1 )             INSERT

PATIENT NAME:                      AXBC
)",
                                  {.top = 1, .bottom = 3, .left = 1, .right = 75}));
    EXPECT_EQ(s.row(), 3);
    // The name field starts at column 36: A is at 36, X at 37 and B at 38. The Y typed next goes
    // in before the B only if insert mode also outlived the recalculation.
    EXPECT_EQ(s.col(), 38);
    EXPECT_EQ(s.at(4, 60).attr & 0x0F, 15) << "the results are shown again";
  });
  env.press("Y<ret><esc>");
  runScreen();
  EXPECT_EQ(stored(1).name.substr(0, 6), "AXYBC ");
}

// F10 has already written the record with 75 kg. Putting the old weight back must count as a
// change against that, not against the value first shown, or the file would keep the 75.
TEST_F(ViewChangeTest, AValuePutBackAfterF10IsStoredAgain) {
  example.wt2 = 70.04f;
  // Calculated again for 70.04 kg, so that the screen's own calculation after the weight is put
  // back must yield this very record.
  example = recalculated(example);
  const PatientRecord typed_then_put_back = example;
  for (const bool by_end_key : {true, false}) {
    SCOPED_TRACE(by_end_key ? "End" : "typed again");
    open({typed_then_put_back});
    toField(14);
    retype("75");
    env.press("<F10>");
    if (by_end_key)
      env.press("<end>");
    else
      retype("70.04");
    env.press("<ret><esc>");
    runScreen();
    EXPECT_EQ(stored(1), padded(typed_then_put_back)) << "the F10 value stayed";
  }
}

// Drawing 70 over the typed 1000 without clearing the field would leave 7000 on the screen. The
// comparison runs to column 49, so leftover digits fail it.
TEST_F(ViewChangeTest, F10ShowsTheTargetWithoutWhatWasTypedBeyondIt) {
  open({example});
  toField(20);
  retype("1000");
  env.press("<F10>").then([](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
DESIRED TIME-AVERAGED BUN:         70       mg/dl
)",
                                  {.top = 22, .bottom = 22, .left = 1, .right = 49}));
  });
  env.press("<esc>");
  runScreen();
}

// Every state of a stored study has its own words on row 25; a negative
// ideal time shows as 0 hours, and a flagged study predicts no dose.
TEST_F(ViewChangeTest, EachStateSaysWhatItIsAndANegativeTimeIsNoTime) {
  PatientRecord refused = example;
  clearResults(refused);
  PatientRecord unreachable = example;
  // Only the ideal time and the predialysis target are zero here, while the other results stay; in
  // the refused study they are cleared as well. That difference separates the first two messages.
  unreachable.t_trgt = 0, unreachable.pre_trgt = 0;
  PatientRecord implausible = example;
  implausible.t_trgt = -30;
  // Same negative time as the study before, but with a residual clearance of 4. That clearance,
  // not the sign of the time, decides between the two messages.
  PatientRecord residual = implausible;
  residual.kr = 4;
  PatientRecord cycle = example;
  // 3400 minutes is 56.67 hours, more than the 44 hours between dialyses plus the 4 hours of
  // treatment. Being positive, it is still shown, unlike the negative times.
  cycle.t_trgt = 3400;
  struct Case {
    const char* words;
    const char* tb;  // row 8 from column 60
  };
  const Case cases[] = {
      {"RE-EXAMINE ENTERED DATA FOR ERRORS", " 0.00"},
      {"NO IDEAL TIME: TARGET NOT REACHABLE, RESULTS KEPT", " 0.00"},
      {"NO IDEAL TIME: CHECK THE BUN VALUES, RESULTS KEPT", " 0.00"},
      {"RESIDUAL CLEARANCE ALONE REACHES THE TARGET", " 0.00"},
      {"TARGET TIME LONGER THAN THE DIALYSIS CYCLE", "56.67"},
  };
  open({refused, unreachable, implausible, residual, cycle});
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (i > 0) env.press("<pgdn>");
    // The index is captured by value because the callback runs inside runScreen(), after this loop
    // has ended.
    env.then([&cases, i](const Screen& s) {
      const std::string words = cases[i].words;
      // Comparing all 80 columns also catches the tail of a longer message left by the previous
      // patient.
      EXPECT_EQ(s.rowText(25), words + std::string(80 - words.size(), ' '));
      EXPECT_EQ(s.rowText(8).substr(59, 5), cases[i].tb) << words;
      EXPECT_EQ(s.rowText(9).substr(67, 6), "   -- ") << words;
    });
  }
  env.press("<esc>");
  runScreen();
}

// A stored study whose targets are flagged says so as soon as it is shown;
// the next patient, with none, clears the line.
TEST_F(ViewChangeTest, AFlaggedStudySaysSoWhenShown) {
  PatientRecord flagged = example;
  flagged.kr = 4;
  flagged.t_trgt = -50;
  open({flagged, example});
  env.then([](const Screen& s) {
    EXPECT_EQ(s.rowText(25).substr(0, 44), "RESIDUAL CLEARANCE ALONE REACHES THE TARGET ");
  });
  env.press("<pgdn>").then([](const Screen& s) { EXPECT_EQ(s.rowText(25), std::string(80, ' ')); });
  env.press("<esc>");
  runScreen();
}

// Elsewhere an untouched record is left alone, but F10 is an explicit request: it fills in the
// cleared results and writes them although no field was edited.
TEST_F(ViewChangeTest, F10WithNothingChangedStillRecalculatesAndWrites) {
  PatientRecord uncalculated = example;
  clearResults(uncalculated);
  open({uncalculated});
  env.press("<F10><esc>");
  runScreen();
  EXPECT_EQ(stored(1), padded(recalculated(uncalculated)));
}

// The indices come from the record on the screen: undefined before the model
// has a volume, recomputed with the other results on F10, in their colour.
TEST_F(ViewChangeTest, F10ShowsTheAdequacyIndicesBesideTheResults) {
  PatientRecord uncalculated = example;
  clearResults(uncalculated);
  uncalculated.n_wk = 0;  // no weekly standard Kt/V without dialyses a week
  open({uncalculated});
  env.then([](const Screen& s) {
    // Without a volume the modelled indices are blank, while spKt/V, eKt/V and URR still show. The
    // figures carry no '*' here because the minimums apply to three dialyses a week and this study
    // has 0.
    EXPECT_TRUE(test::showsScreen(s, R"(
TIME BETWEEN DIALYSES:             44       hrs      spKt/V at TB =   --
TIME ON THIS DIALYSIS:             4        hrs              Kt/V =   --
AVERAGE TIME ON DIALYSIS:          4        hrs            spKt/V =  1.15
NUMBER OF DIALYSES/WK:             0               stdKt/V(no KR) =   --
RESIDUAL CLEARANCE:                0        ml/min     eKt/V(art) =  1.00
DIALYZER CLEARANCE:                200      ml/min            URR = 62.50
WEIGHT BEFORE 1ST DIALYSIS:        72       kg        stdKt/V(KR) =   --
)",
                                  {.top = 9, .bottom = 15, .left = 1, .right = 73}));
    EXPECT_EQ(s.at(10, 62).attr & 0x0F, 2);
    EXPECT_EQ(s.at(14, 76).attr & 0x0F, 6);
  });
  toField(10);
  retype("3");
  env.press("<F10>").then([](const Screen& s) {
    EXPECT_TRUE(showsScreen(s, R"(
  spKt/V at TB =  1.19*
          Kt/V =  1.15
        spKt/V =  1.15*
stdKt/V(no KR) =  1.95
    eKt/V(art) =  1.00
           URR = 62.50* %
   stdKt/V(KR) =  1.95
)",
                            {.top = 9, .bottom = 15, .left = 52, .right = 80}));
    EXPECT_EQ(s.at(12, 70).attr & 0x0F, 15);
    // The warning colour wins over the bright white that F10 gives to renewed results: 1.15 stays
    // in 12 while the 1.95 on the row below turns 15.
    EXPECT_EQ(s.at(11, 70).attr & 0x0F, 12);
    EXPECT_EQ(s.rowText(12).substr(35, 1), "3") << "the fields stay where they are";
  });
  env.press("<esc>");
  runScreen();
}

// Going back to the same patient drops the edits: Enter alone at the number prompt keeps patient
// 1, the form shows the stored 72 kg instead of 99, and the file stays unchanged. The next test
// has the opposite case, where moving to another patient writes them.
TEST_F(ViewChangeTest, HomeThenEnterShowsThePatientAsStored) {
  open({example, second});
  const std::string before = bytes();
  toField(13);
  retype("99");
  env.press("<ret><home>").then([](const Screen& s) {
    EXPECT_EQ(s.rowText(10).substr(9, 28), "TOTAL PATIENTS SELECTED:  2 ");
  });
  env.press("<ret>").then([](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
               VIEW/CHANGE DATA FOR PT #  1

PATIENT NAME:                      ABC
UNIT NUMBER:                       U1
DATE OF STUDY:                     01/15/24
DIALYZER TYPE:                     NONE
BLOOD FLOW RATE:                   300
DIALYSATE FLOW RATE:               500
TIME BETWEEN DIALYSES:             44
TIME ON THIS DIALYSIS:             4
AVERAGE TIME ON DIALYSIS:          4
NUMBER OF DIALYSES/WK:             3
RESIDUAL CLEARANCE:                0
DIALYZER CLEARANCE:                200
WEIGHT BEFORE 1ST DIALYSIS:        72
)",
                                  {.top = 1, .bottom = 15, .left = 1, .right = 44}));
  });
  env.press("<esc>");
  runScreen();
  EXPECT_EQ(bytes(), before);
}

TEST_F(ViewChangeTest, HomeToAnotherPatientWritesTheChangedOne) {
  open({example, second});
  retype("MOVED");
  // With two patients selected, 3 is refused with one beep and the prompt stays open for the 2
  // that follows.
  env.press("<ret><home>3<ret>").then([&](const Screen& s) {
    EXPECT_EQ(env.beeps(), 1) << "3 is outside the selection";
    EXPECT_EQ(s.rowText(13).substr(19, 23), "ENTER PATIENT NUMBER ? ");
  });
  env.press("2<ret>").then(
      [](const Screen& s) { EXPECT_EQ(s.rowText(3).substr(35, 6), "SECOND"); });
  env.press("<esc>");
  runScreen();
  EXPECT_EQ(stored(1).name.substr(0, 6), "MOVED ");
}

TEST_F(ViewChangeTest, PagingPastTheEndsBeepsOnceUntilAPatientIsDrawn) {
  open({example, second});
  env.press("<pgup><pgup>").then([&](const Screen&) { EXPECT_EQ(env.beeps(), 1); });
  // The first PgDn draws SECOND and re-arms the beep; of the two beyond the end only the first
  // sounds. With the single beep for the two PgUp before, that makes 2.
  env.press("<pgdn><pgdn><pgdn>").then([&](const Screen& s) {
    EXPECT_EQ(env.beeps(), 2);
    EXPECT_EQ(s.rowText(3).substr(35, 6), "SECOND");
  });
  env.press("<esc>");
  runScreen();
}

// The catabolic rate is worked out by dividing by the volume, so a zero volume has to be caught
// and shown as 0.00.
TEST_F(ViewChangeTest, NoVolumeShowsZeroPCR) {
  example.vd = 0;
  open({example});
  env.then([](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
DATE OF STUDY:                     01/15/24          pcr =  0.00
DIALYZER TYPE:                     NONE               VD =  0.00
)",
                                  {.top = 5, .bottom = 6, .left = 1, .right = 64}));
  });
  env.press("<esc>");
  runScreen();
}

TEST_F(ViewChangeTest, PostPrePostRowsAreInTimeOrder) {
  PatientRecord r = calculatedExample("PAP", postPrePost());
  // 69.5 differs from the other two weights, so a row shown out of order would be noticed.
  r.wt1 = 69.5f;  // after the second dialysis
  open({r}, postPrePost());
  env.then([](const Screen& s) {
    EXPECT_TRUE(showsScreen(s, R"(
WEIGHT AFTER  1ST DIALYSIS:        70       kg
WEIGHT BEFORE 2ND DIALYSIS:        72       kg
WEIGHT AFTER  2ND DIALYSIS:        69.5     kg
BUN AFTER  1ST DIALYSIS:           30       mg/dl
BUN BEFORE 2ND DIALYSIS:           75       mg/dl
BUN AFTER  2ND DIALYSIS:           28       mg/dl
)",
                            {.top = 15, .bottom = 20, .left = 1, .right = 50}));
  });
  env.press("<esc>");
  runScreen();
}

TEST_F(ViewChangeTest, NameTakesSeventeenCharactersOtherFieldsEight) {
  open({example});
  retype("ABCDEFGHIJKLMNOPQ");
  env.press("<ret>");
  // Characters beyond the eighth go into the last place: the 9 replaces the 8, then X replaces the
  // 9, leaving 1234567X.
  retype("123456789X");
  env.press("<ret><esc>");
  runScreen();
  EXPECT_EQ(stored(1).name, "ABCDEFGHIJKLMNOPQ");
  EXPECT_EQ(stored(1).unitno, "1234567X");
  EXPECT_EQ(env.beeps(), 3) << "one beep for each character past the eighth place";
}

// Values a record cannot hold are refused at the field; the other changes
// of the record survive.
TEST_F(ViewChangeTest, ValuesARecordCannotHoldAreRefusedAtTheField) {
  // The limits come from the record's number formats. Whole numbers run from -32768 to 32767, and
  // 600 hours fails as 600 x 60 = 36000 minutes. 2E38 still fits a float, which reaches about
  // 3.4E38, but not a packed single; 1E39 fits neither.
  struct Case {
    int field;
    const char* typed;
    float wt2;
  };
  const Case cases[] = {
      {5, "40000", 70},    // QB beyond a whole number
      {12, "-33000", 70},  // KD below a whole number
      {8, "600", 70},      // 36000 minutes
      {13, "2E38", 70},    // a weight beyond a packed single
      {16, "1E39", 70},    // a BUN beyond single precision
      {19, "60", 0},       // a percentage of no body weight
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case starts with a new terminal, so its keys and its count of exactly one beep do not
    // build on the case before.
    env.term = ScriptedTerminal();
    PatientRecord r = example;
    r.wt2 = c.wt2;
    open({r});
    retype("KEPT");
    env.press("<ret>");
    // Enter has already moved from the name to field 2, and toField() counts as if starting from
    // field 1, hence one less: for field 5, toField(4) goes three fields down from 2.
    toField(c.field - 1);
    retype(c.typed);
    env.press("<ret>").then([&, c](const Screen& s) {
      EXPECT_EQ(env.beeps(), 1);
      EXPECT_EQ(s.row(), 2 + c.field) << "still in the field";
      EXPECT_EQ(s.rowText(2 + c.field).substr(35, std::string(c.typed).size()), c.typed);
    });
    // End brings back the value from before the typing, which lets the cursor leave the field.
    // Only the name then differs, so the rest of the record must be stored unchanged.
    env.press("<end><ret><esc>");
    runScreen();
    PatientRecord want = r;
    want.name = "KEPT";
    EXPECT_EQ(stored(1), padded(want));
  }
}

// A drive that is not ready can be retried, and the key after the message makes the write succeed.
// A full or protected disk ends the screen instead, with file and name table as they were.
TEST_F(ViewChangeTest, FailedWriteBackIsRetriedOrLeavesTheOldRecord) {
  struct Case {
    int failure;
    bool written;
    const char* message;
  };
  const Case cases[] = {{kDiskNotReady, true, "DISK DRIVE NOT READY"},
                        {kDiskFull, false, "DISK FULL"},
                        {kPermissionDenied, false, "DISK OR FILE IS WRITE PROTECTED"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    env.term = ScriptedTerminal();
    open({example, second});
    const std::string before = bytes();
    int failures = 1;
    env.seam.fail = [&](FaultSeam::Op op, const std::string&) {
      // Only the first write fails. The operation is tested before the counter, so other file
      // operations do not use up the one failure.
      return op == FaultSeam::Op::Write && failures-- > 0 ? c.failure : 0;
    };
    retype("CHANGED");
    env.press("<ret><pgdn>").then([&](const Screen& s) {
      EXPECT_TRUE(shows(env, c.message)) << env.dump();
      if (!c.written) {
        EXPECT_EQ(s.rowText(3).substr(35, 7), "CHANGED") << "the form is still there";
      }
    });
    env.press("<ret>");  // the key after the message
    // After a successful retry the screen goes on to the next patient and needs Esc to end. In the
    // other cases the Enter has ended it already, and a spare Esc would show up in keysLeft().
    if (c.written) env.press("<esc>");
    runScreen();
    // The hook refers to variables of this loop pass, so it must be removed before they go out of
    // scope and the next case opens its file.
    env.seam.fail = nullptr;
    if (c.written) {
      EXPECT_EQ(stored(1).name.substr(0, 8), "CHANGED ");
      EXPECT_EQ(k.patients.nameOf(1), "CHANGED");
    } else {
      EXPECT_EQ(bytes(), before);
      EXPECT_EQ(k.patients.nameOf(1), "ABC") << "the name table follows the file";
    }
    EXPECT_EQ(env.term.keysLeft(), 0u);
  }
}

// A failed calculation gives up the whole edit: the new name, valid by itself, is not written
// either. The Enter that answers the message also ends the screen, so no Esc is queued.
TEST_F(ViewChangeTest, FailedCalculationEndsTheScreenWithoutWriting) {
  open({example});
  const std::string before = bytes();
  retype("NEW");
  env.press("<ret>");
  toField(17 - 1);
  retype("0");
  env.press("<F10>").then([](const Screen& s) {
    EXPECT_EQ(s.rowText(24).substr(0, 50), "RE-EXAMINE ENTERED DATA FOR ERRORS, PRESS 'RETURN'");
  });
  env.press("<ret>");
  runScreen();
  EXPECT_EQ(bytes(), before);
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

// Insert mode belongs to the keyboard object, which outlives the screen, so the way out after a
// failed calculation has to switch it off as well.
TEST_F(ViewChangeTest, FailedCalculationInInsertModeLeavesInsertModeOff) {
  open({example});
  toField(17);
  env.press("<C-y><ins>0<F10><ret>");
  runScreen();
  EXPECT_FALSE(k.io.kb.insertMode()) << "the next field would start inserting";
}

TEST_F(ViewChangeTest, EmptySelectionIsRefused) {
  open({example});
  // Cleared after open(), which leaves the records selected; the other tests rely on that. The
  // single Enter must be enough to leave, as no form is opened.
  k.patients.clearSelection();
  env.then([](const Screen& s) {
    EXPECT_EQ(s.rowText(12).substr(19, 36), "NO PATIENTS SELECTED, PRESS 'RETURN'");
  });
  env.press("<ret>");
  runScreen();
  EXPECT_EQ(env.term.keysLeft(), 0u);
}

}  // namespace
}  // namespace kv
