// Patient data entry driven key by key on the scripted console, down to the
// bytes of the stored record.
#include "kelvida/screens/data_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "config/config_file.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/kelvida.h"
#include "model/dialyzer_clearance.h"
#include "model/kinetic_model.h"
#include "records/packed_single.h"
#include "support/golden_screen.h"
#include "support/test_env.h"
#include "support/worked_example.h"

namespace kv {
namespace {

using test::TestEnv;

// Answers by step for a new study in add mode, both formats typing the
// worked example (n = 3, 240 min, 2640 min interval, KD 200, KR 0).
std::map<int, std::string> prePostPreAnswers() {
  // The keys are the step numbers of the dialogue, and the map's order is the order of typing. An
  // empty answer is a bare Enter that takes the default shown. Step 5 has no entry because a new
  // study goes from the dialyses per week straight to the dialyzer list.
  return {{1, "DOE, JOHN"}, {2, "123"}, {3, "01/15/24"}, {4, ""},    {6, "0"},   {7, "TESTDLZ"},
          {8, "200"},       {9, ""},    {10, ""},        {11, ""},   {12, ""},   {13, ""},
          {14, ""},         {15, ""},   {16, ""},        {17, "80"}, {18, "30"}, {19, "75"},
          {20, "72"},       {21, "70"}, {22, ""},        {23, ""}};
}

std::map<int, std::string> postPrePostAnswers() {
  // Only the BUN and weight answers differ; the clock and duration steps stay empty and take the
  // defaults of this format.
  auto a = prePostPreAnswers();
  a[17] = "30";  // after the 1st
  a[18] = "75";  // before the 2nd
  a[19] = "28";  // after the 2nd
  a[20] = "70";
  a[21] = "72";
  a[22] = "70";
  return a;
}

// The question being asked is the one on the cursor's row, so the checks need no fixed row numbers
// while the dialogue moves down the screen.
std::string cursorRow(const Screen& s) { return s.rowText(s.row()); }
// A question as it stands on the screen: the answer field starts at column
// 51 and covers what a longer question had there.
bool startsWith(const std::string& text, const std::string& head) {
  // Comparing stops after 50 characters, so a longer question is checked just as far as the field
  // leaves it visible.
  const size_t n = std::min<size_t>(head.size(), 50);
  return text.compare(0, n, head, 0, n) == 0;
}
// The default shown in the field of the row the cursor is on.
std::string fieldText(const Screen& s) {
  // Index 50 is column 51. For a blank field find_last_not_of gives npos, and npos + 1 wraps to 0,
  // so the result is an empty string.
  std::string t = cursorRow(s).substr(50);
  return t.substr(0, t.find_last_not_of(' ') + 1);
}

// Keys and screen checks are queued on env first, and nothing runs until a test calls
// enterRecords(), which works through them in order. env is declared before k because k is built
// from its console and file system.
struct DataEntryTest : ::testing::Test {
  TestEnv env;
  Kelvida k{env.con, env.fs};

  void SetUp() override {
    // The tests calculate their expected records with these same parameters, so a stored record
    // can be compared with them field by field.
    std::string problem;
    k.setup.config = readConfiguration(env.fs, kMainDialyzerPlaces, &problem);
    k.setup.params = modelParameters(k.setup.config.parameters);
  }

  void open(const std::string& name, const SamplingFormat& format) {
    // The format is set before the dialogue starts, as it decides which clock, BUN and weight
    // questions are asked.
    k.session.format = format;
    k.patients.open(env.fs.openRecords(name, true), name, NameList{});
  }

  // Types the answers of steps from..to (Enter after each).
  void answer(const std::map<int, std::string>& answers, int from, int to) {
    for (const auto& [step, text] : answers)
      if (step >= from && step <= to) env.press(text + "<ret>");
  }

  // Records are numbered from 1. A failed read marks the test as failed but does not stop it; the
  // buffer starts zeroed, so what is unpacked then is still defined.
  PatientRecord stored(int n) {
    RecordFile::Record bytes{};
    EXPECT_TRUE(k.patients.file().read(n, bytes));
    return unpackRecord(bytes.data());
  }

  // A calculated study already on file as record n.
  void storeStudy(int n, PatientRecord r) {
    // The study is calculated and written without the dialogue, so a test can start from a record
    // that already has results. The record is taken by value and the caller's copy stays without
    // them.
    NullModelUi ui;
    calculatePatient(r, k.session.format, k.setup.params, ui);
    k.patients.write(n, packRecord(r), r.name);
  }
};

// A record read back has its texts filled with blanks to their stored widths of 17 and 8
// characters. An expected record needs the same before the two can compare equal.
PatientRecord padded(PatientRecord r) {
  r.name.resize(17, ' ');
  r.unitno.resize(8, ' ');
  r.date.resize(8, ' ');
  r.dialyzer.resize(8, ' ');
  return r;
}

TEST_F(DataEntryTest, PrePostPreWorkedExampleIsStoredCalculated) {
  open("NEW.BAB", prePostPre());
  auto answers = prePostPreAnswers();
  // Stops before the clock questions, whose defaults depend on one another and are looked at one
  // by one. From a start of 0 the end is offered as 400, the second start as 0 again and the days
  // as 2, which gives 0 - 240 + 2 x 1440 = 2640 minutes between dialyses.
  answer(answers, 1, 11);
  // The add defaults of the clock questions, each checked when it is asked.
  env.then([](const Screen& s) {
    EXPECT_TRUE(startsWith(cursorRow(s), " START TIME 1ST DIALYSIS (24 Hr Clock, eg 0900):  "));
    EXPECT_EQ(fieldText(s), "000");
  });
  env.press("<ret>").then([](const Screen& s) {
    EXPECT_TRUE(startsWith(cursorRow(s), "ENDING TIME 1ST DIALYSIS (24 Hr Clock, eg 1300):  "));
    EXPECT_EQ(fieldText(s), "400");
  });
  env.press("<ret>").then([](const Screen& s) { EXPECT_EQ(fieldText(s), "000"); });
  env.press("<ret>").then([](const Screen& s) {
    EXPECT_TRUE(startsWith(cursorRow(s), "NUMBER OF DAYS BETWEEN ABOVE 2 DIALYSES:"));
    EXPECT_EQ(fieldText(s), "2");
  });
  // The 4 hours offered here come from the times just accepted, 0 to 400.
  env.press("<ret>").then([](const Screen& s) { EXPECT_EQ(fieldText(s), "4"); });
  answer(answers, 16, 23);
  env.then([](const Screen& s) {
    // The progress line is 32 characters of text followed by 30 dots, 62 in all, and it is still
    // on the screen when the next patient is offered.
    EXPECT_EQ(s.rowText(22).substr(0, 62),
              "CALCULATING DIALYSIS PARAMETERS " + std::string(30, '.'));
    EXPECT_EQ(s.rowText(24).substr(0, 24), "ANOTHER PATIENT? (Y/N) N");
  });
  env.press("N");
  // The queued keys and checks run inside this call. The N queued last ends the dialogue; without
  // it the script would run out of keys.
  enterRecords(k, EntryMode::Add, 1);

  EXPECT_EQ(k.patients.count(), 1);
  EXPECT_EQ(k.patients.nameOf(1), "DOE, JOHN");
  ASSERT_EQ(env.dir.read("NEW.BAB").size(), 128u);
  const std::string bytes = env.dir.read("NEW.BAB");
  EXPECT_EQ(bytes.substr(0, 17), "DOE, JOHN        ");
  // The 80 mg/dl typed is held divided by 100. The length is given to the string constructor so
  // that the bytes are taken as they are, not as text up to a terminator.
  EXPECT_EQ(bytes.substr(71, 4), std::string("\xCD\xCC\x4C\x80", 4));  // BUN-1 0.8
  EXPECT_EQ(bytes.substr(119), std::string(9, '\0'));

  // The expected record comes from the same model code, so equality shows that the dialogue passed
  // on the right input. The fixed numbers further down would catch a change in the model itself,
  // which the comparison alone would miss.
  PatientRecord want = test::typedExample();
  NullModelUi ui;
  calculatePatient(want, k.session.format, k.setup.params, ui);
  const PatientRecord got = stored(1);
  EXPECT_EQ(got, padded(want));
  EXPECT_NEAR(got.vd, 41870, 50);
  EXPECT_NEAR(got.g, 7.71, 0.01);
  EXPECT_NEAR(got.pre_mean * 100, 85, 0.5);
  EXPECT_NEAR(got.tac * 100, 58, 0.5);
  EXPECT_EQ(got.kd_est, 201);
  EXPECT_NEAR(got.tac_trgt * 100, 56.7, 0.05);
  EXPECT_EQ(got.t_trgt, 248);
  EXPECT_NEAR(got.pre_trgt * 100, 83, 0.5);
}

TEST_F(DataEntryTest, PostPrePostStudyAsksItsOwnQuestions) {
  open("NEW.ABA", postPrePost());
  auto answers = postPrePostAnswers();
  answer(answers, 1, 11);
  // Entry 0 belongs to step 12: the question and the default its field shows. The clock defaults
  // give 800 - 1200 over 2 days, that is 480 - 720 + 2880 = 2640 minutes, the same interval as in
  // the other format.
  std::vector<std::pair<std::string, std::string>> asked = {
      {" ENDING TIME 1ST DIALYSIS (24 Hr Clock, eg 1200):  ", "1200"},
      {"  START TIME 2ND DIALYSIS (24 Hr Clock, eg 0800):  ", "800"},
      {"NUMBER OF DAYS BETWEEN ABOVE 2 DIALYSES ", "2"},
      {" ENDING TIME 2ND DIALYSIS (24 Hr Clock, eg 1200):  ", "1200"},
      {"AVERAGE DURATION OF EACH DIALYSIS (hrs):", "4"},
      {"POST-1ST DIALYSIS BUN (mg/dl) = ", ""},
      {" PRE-2ND DIALYSIS BUN (mg/dl) = ", ""},
      {"POST-2ND DIALYSIS BUN (mg/dl) = ", ""},
      {"PATIENT WEIGHT POST-1ST DIALYSIS (kg) = ", ""},
      {" PATIENT WEIGHT PRE-2ND DIALYSIS (kg) = ", "70"},
      {"PATIENT WEIGHT POST-2ND DIALYSIS (kg) = ", "70"},
      {"ESTIMATED VOLUME OF DISTRIBUTION (% BODY WT):", "60"}};
  for (int step = 12; step <= 23; ++step) {
    const std::string question = asked[step - 12].first;
    const std::string shown = asked[step - 12].second;
    // The check runs later, inside enterRecords(), when the loop's variables are gone, so it holds
    // its own copies. It is queued before the answer of its step and therefore sees the untouched
    // default.
    env.then([question, shown](const Screen& s) {
      EXPECT_TRUE(startsWith(cursorRow(s), question)) << cursorRow(s);
      EXPECT_EQ(fieldText(s), shown) << question;
    });
    answer(answers, step, step);
  }
  env.press("N");
  enterRecords(k, EntryMode::Add, 1);

  PatientRecord want = test::typedExample(SamplingOrder::kPostPrePost);
  NullModelUi ui;
  calculatePatient(want, k.session.format, k.setup.params, ui);
  // Makes sure the model succeeded; otherwise the comparison could pass on two records without
  // results.
  EXPECT_GT(want.vd, 0);
  EXPECT_EQ(stored(1), padded(want));
  EXPECT_EQ(k.patients.count(), 1);
}

TEST_F(DataEntryTest, EditModeOffersTheRecordAndKeepsTheDialyzer) {
  open("OLD.BAB", prePostPre());
  // The dialyzer is on the configured list, but the record keeps the typed clearance of 200. That
  // lets the test see whether the clearance is left alone or worked out again from the list.
  PatientRecord old = test::typedExample();
  old.dialyzer = "CA-110";
  storeStudy(1, old);

  env.then([](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
              PATIENT DATA ENTRY ROUTINE; PRESS 'ESC' TO EXIT

         file OLD.BAB
)",
                                  {.top = 1, .bottom = 3, .left = 1, .right = 61}));
    EXPECT_EQ(fieldText(s), "DOE, JOHN");
  });
  // Four bare Enters accept the name, unit number, date and dialyses per week, which brings up the
  // dialyzer on record.
  env.press("<ret><ret><ret><ret>");
  env.then([](const Screen& s) {
    EXPECT_EQ(s.rowText(s.row() - 1).substr(0, 53),
              "DIALYZER = CA-110  , QB = 300 ml/min, QD = 500 ml/min");
    EXPECT_EQ(cursorRow(s).substr(19, 13), "CHANGE? (Y/N)");
    EXPECT_EQ(fieldText(s), "N");
  });
  // Keeping the dialyzer skips its name, clearance and both flow rates; the residual clearance
  // comes next.
  env.press("<ret>").then([](const Screen& s) {
    EXPECT_TRUE(startsWith(cursorRow(s), "RESIDUAL CLEARANCE (ml/min):"));
  });
  // With 0800 typed as the start, the end offered is 480 + 240 = 720 minutes, or 1200, using the
  // dialysis time on record.
  env.press("<ret>0800<ret>").then([](const Screen& s) { EXPECT_EQ(fieldText(s), "1200"); });
  env.press("<ret>").then([](const Screen& s) { EXPECT_EQ(fieldText(s), "800"); });
  env.press("<ret>").then([](const Screen& s) { EXPECT_EQ(fieldText(s), "2"); });
  env.press("<ret>").then([](const Screen& s) { EXPECT_EQ(fieldText(s), "4"); });
  env.press("<ret>").then([](const Screen& s) { EXPECT_EQ(fieldText(s), "80"); });
  env.press("<ret><ret><ret>").then([](const Screen& s) { EXPECT_EQ(fieldText(s), "72"); });
  // Three Enters pass the weights. The stored estimate of 42 liters is offered again as a
  // percentage of body weight: 42 / 70 kg = 60 %.
  env.press("<ret><ret><ret>").then([](const Screen& s) { EXPECT_EQ(fieldText(s), "60"); });
  env.press("<ret>N");
  enterRecords(k, EntryMode::Edit, 1);

  const PatientRecord got = stored(1);
  EXPECT_EQ(got.dialyzer, "CA-110  ");
  // Still the typed value, not one derived from the listed dialyzer's coefficient.
  EXPECT_EQ(got.kd, 200);
  EXPECT_EQ(got.t_dial, 240);
  EXPECT_EQ(got.t_intrvl, 2640);  // 480 - 720 + 2 x 1440
  EXPECT_EQ(got.date, "01/15/24");
  EXPECT_EQ(k.session.previous_date, "01/15/24");
  EXPECT_EQ(got.t_trgt, 248);
  EXPECT_EQ(k.patients.count(), 1);
}

TEST_F(DataEntryTest, ListedDialyzerSetsTheClearanceFromItsCoefficient) {
  open("NEW.BAB", prePostPre());
  auto answers = prePostPreAnswers();
  // A dialyzer chosen from the list brings its own name and clearance, so steps 7 and 8 are not
  // asked. Leaving their answers in would push them into the flow questions.
  answers.erase(7);
  answers.erase(8);
  answers[6] = "2";
  answers[9] = "500";
  answers[10] = "300";
  answer(answers, 1, 4);
  env.then([](const Screen& s) {
    // Ten entries in 14-column zones, five to a row.
    const int r = s.row() - 3;
    // Zones are 14 columns wide, so the second entry starts at index 14 and the fifth at 4 x 14 =
    // 56; the sixth opens the next row.
    EXPECT_EQ(s.rowText(r).substr(0, 11), " 1 ) CA-110");
    EXPECT_EQ(s.rowText(r).substr(14, 11), " 2 ) CA-150");
    EXPECT_EQ(s.rowText(r).substr(56, 11), " 5 ) PS-1.8");
    EXPECT_EQ(s.rowText(r + 1).substr(0, 12), " 6 ) HPS-1.4");
    EXPECT_EQ(s.rowText(r + 1).substr(56, 13), " 10 ) PAN-1.6");
    EXPECT_TRUE(startsWith(cursorRow(s), "SELECT DIALYZER, '0' IF NOT LISTED: "));
    EXPECT_EQ(fieldText(s), "1");
  });
  answer(answers, 6, 6);
  env.then([](const Screen& s) {
    EXPECT_TRUE(startsWith(cursorRow(s), "DIALYSATE FLOW RATE (ml/min):"));
  });
  answer(answers, 9, 23);
  env.press("N");
  enterRecords(k, EntryMode::Add, 1);

  PatientRecord koa;
  // The expected clearance is worked out from the flows typed above, dialysate 500 and blood 300.
  // Being above 200, it cannot be the worked example's typed clearance.
  koa.qb = 300, koa.qd = 500;
  dialyzerClearanceFromKoA(koa, 560);
  const PatientRecord got = stored(1);
  EXPECT_EQ(got.dialyzer, "CA-150  ");
  EXPECT_EQ(got.kd, koa.kd);
  EXPECT_GT(got.kd, 200);
}

// Up before a step completes: the question asked next.
TEST_F(DataEntryTest, UpGoesBack) {
  struct Case {
    SamplingOrder order;
    int step;
    std::string typed;  // in the field when Up is pressed
    std::string next;   // the question asked next
  };
  // Up does not simply go one step back. At the dialyzer list, for instance, an answer of 1 leads
  // to the dialyses per week, while 0 leads to the unit number. At the first question Up asks the
  // same question again.
  const std::vector<Case> cases = {
      {SamplingOrder::kPrePostPre, 1, "X", "ENTER PATIENT NAME (LAST, FIRST): "},
      {SamplingOrder::kPrePostPre, 3, "", "ENTER UNIT NUMBER "},
      {SamplingOrder::kPrePostPre, 4, "3", "     format must be: 'MM/DD/YY' "},
      {SamplingOrder::kPrePostPre, 6, "1", "NUMBER OF DIALYSES/WK "},
      {SamplingOrder::kPrePostPre, 6, "0", "ENTER UNIT NUMBER "},
      {SamplingOrder::kPrePostPre, 7, "", "SELECT DIALYZER, '0' IF NOT LISTED: "},
      {SamplingOrder::kPrePostPre, 12, "", "RESIDUAL CLEARANCE (ml/min):"},
      // A new record's stored T-dial (0) is out of range: back to the blood flow...
      {SamplingOrder::kPrePostPre, 13, "0400", "BLOOD FLOW RATE (ml/min):"},
      // ... unless the end time just typed is refused too.
      {SamplingOrder::kPrePostPre, 13, "0", " START TIME 1ST DIALYSIS (24 Hr Clock, eg 0900):  "},
      {SamplingOrder::kPrePostPre, 17, "80", "AVERAGE DURATION OF EACH DIALYSIS (hrs):"},
      {SamplingOrder::kPostPrePost, 13, "", "BLOOD FLOW RATE (ml/min):"},
      {SamplingOrder::kPostPrePost, 15, "", "NUMBER OF DAYS BETWEEN ABOVE 2 DIALYSES "},
  };
  for (const Case& c : cases) {
    // These hide the fixture's members of the same name. A case breaks off in the middle of the
    // dialogue, so the next one gets its own console, directory and patient list.
    TestEnv env;
    Kelvida k(env.con, env.fs);
    std::string problem;
    k.setup.config = readConfiguration(env.fs, kMainDialyzerPlaces, &problem);
    const bool ppp = c.order == SamplingOrder::kPrePostPre;
    k.session.format = ppp ? prePostPre() : postPrePost();
    k.patients.open(env.fs.openRecords(ppp ? "U.BAB" : "U.ABA", true), "", NameList{});
    auto answers = ppp ? prePostPreAnswers() : postPrePostAnswers();
    for (const auto& [step, text] : answers)
      if (step < c.step) env.press(text + "<ret>");
    // The default is emptied first, so the field holds exactly the text of the case when Up is
    // pressed.
    env.press("<C-y>").press(c.typed).press("<up>");
    const std::string next = c.next;
    env.then([next, c](const Screen& s) {
      EXPECT_TRUE(startsWith(cursorRow(s), next))
          << "Up at step " << c.step << " shows: " << cursorRow(s);
    });
    // No key is queued after Up, so the dialogue runs out of input at the next question and
    // ScriptEnded is the expected way out. Nothing has been stored by then.
    EXPECT_THROW(enterRecords(k, EntryMode::Add, 1), ScriptEnded);
    EXPECT_EQ(k.patients.count(), 0);
  }
}

// Up at CHANGE? with the answer N: back to the dialyses per week, and the
// dialyzer question comes again after them; the dialyzer on record is kept.
TEST_F(DataEntryTest, UpAtDialyzerChangeAnsweredNoGoesToDialysesPerWeek) {
  open("OLD.BAB", prePostPre());
  PatientRecord old = test::typedExample();
  old.dialyzer = "CA-110";
  storeStudy(1, old);
  // The fifth key is Up on the offered N. The earlier lines stay on the screen and the question is
  // asked again below them, so the cursor row tells the new one from the old.
  env.press("<ret><ret><ret><ret><up>").then([](const Screen& s) {
    EXPECT_TRUE(test::showsScreen(s, R"(
NUMBER OF DIALYSES/WK                             3
DIALYZER = CA-110  , QB = 300 ml/min, QD = 500 ml/min
                   CHANGE? (Y/N)                  N


NUMBER OF DIALYSES/WK                             3
)",
                                  {.top = 9, .bottom = 15}));
    EXPECT_EQ(s.row(), 14);
  });
  env.press("4<ret>").then(
      [](const Screen& s) { EXPECT_EQ(cursorRow(s).substr(19, 13), "CHANGE? (Y/N)"); });
  env.press("<ret>").then([](const Screen& s) {
    EXPECT_TRUE(startsWith(cursorRow(s), "RESIDUAL CLEARANCE (ml/min):"));
  });
  // Thirteen Enters for steps 11 to 23, then N to the offer of another patient.
  env.press(test::repeat(13, "<ret>") + "N");  // the residual clearance to the volume
  enterRecords(k, EntryMode::Edit, 1);

  const PatientRecord got = stored(1);
  // The changed number is stored although Up was used, while the dialyzer's clearance and flows
  // keep their old values.
  EXPECT_EQ(got.n_wk, 4);
  EXPECT_EQ(got.dialyzer, "CA-110  ");
  EXPECT_EQ(got.kd, 200);
  EXPECT_EQ(got.qb, 300);
  EXPECT_EQ(got.qd, 500);
  EXPECT_GT(got.vd, 0);
  EXPECT_EQ(k.patients.count(), 1);
}

// Home (and PgUp, PgDn) inside a field go nowhere: the same question on the
// same row, its text kept, the cursor back at the start of the field.
TEST_F(DataEntryTest, HomeKeepsTheQuestionAndItsText) {
  for (const int ignored : {extended(scan::Home), extended(scan::PgUp), extended(scan::PgDn)}) {
    TestEnv env;
    Kelvida k(env.con, env.fs);
    k.session.format = prePostPre();
    k.patients.open(env.fs.openRecords("H.BAB", true), "H.BAB", NameList{});
    env.press("SMITH").key(ignored).then([ignored](const Screen& s) {
      EXPECT_TRUE(test::showsScreen(s, R"(
ENTER PATIENT NAME (LAST, FIRST):                 SMITH
)",
                                    {.top = 5, .bottom = 6}))
          << ignored;
      EXPECT_EQ(s.row(), 5) << ignored;
      EXPECT_EQ(s.col(), 51) << ignored;
    });
    // J is typed over the S, and JMITH is stored. That proves both that the text was kept and that
    // the cursor stood on its first letter. Esc at the unit number then ends the record.
    env.press("J<ret><esc>N");
    enterRecords(k, EntryMode::Add, 1);
    RecordFile::Record bytes{};
    ASSERT_TRUE(k.patients.file().read(1, bytes)) << ignored;
    EXPECT_EQ(unpackRecord(bytes.data()).name, "JMITH            ") << ignored;
    EXPECT_EQ(env.beeps(), 0) << ignored;
  }
}

TEST_F(DataEntryTest, EscBeforeANameDropsTheNewRecord) {
  open("NEW.BAB", prePostPre());
  // No name has been accepted yet, so there is nothing to keep, and the dialogue goes directly to
  // the offer of another patient.
  env.press("<esc>").then([](const Screen& s) {
    EXPECT_EQ(s.rowText(s.row()).substr(0, 24), "ANOTHER PATIENT? (Y/N) N");
  });
  env.press("Y").then([](const Screen& s) {
    // The same record number again, with the screen head.
    EXPECT_EQ(s.rowText(1).substr(14, 26), "PATIENT DATA ENTRY ROUTINE");
    EXPECT_TRUE(startsWith(cursorRow(s), "ENTER PATIENT NAME (LAST, FIRST): "));
  });
  answer(prePostPreAnswers(), 1, 23);
  // A second new record is dropped the same way after a stored one. Both the patient count and the
  // length of the file must stay at 1.
  env.press("Y<esc>N");
  enterRecords(k, EntryMode::Add, 1);
  EXPECT_EQ(k.patients.count(), 1);
  EXPECT_EQ(k.patients.file().recordCount(), 1);
  EXPECT_EQ(stored(1).name, "DOE, JOHN        ");
}

TEST_F(DataEntryTest, EscWithARefusedValueAsksAgainThenStoresZeroResults) {
  open("NEW.BAB", prePostPre());
  answer(prePostPreAnswers(), 1, 3);
  env.press("9<esc>").then(
      [](const Screen& s) { EXPECT_TRUE(startsWith(cursorRow(s), "NUMBER OF DIALYSES/WK ")); });
  // Esc was forgotten: the dialogue goes on to the dialyzer list; a later
  // Esc ends the record with what was typed.
  env.press("3<ret>").then(
      [](const Screen& s) { EXPECT_TRUE(startsWith(cursorRow(s), "SELECT DIALYZER")); });
  // At the clearance question Esc takes the 150 in the field before ending the record, so the
  // value is stored although Enter was not pressed.
  env.press("0<ret>AB<ret>150<esc>N");
  // Nothing has run yet when this is read, so the difference covers the whole dialogue: one beep,
  // for the refused 9.
  const int beeps_before = env.beeps();
  enterRecords(k, EntryMode::Add, 1);
  EXPECT_EQ(env.beeps() - beeps_before, 1);
  const PatientRecord got = stored(1);
  EXPECT_EQ(got.n_wk, 3);
  EXPECT_EQ(got.dialyzer, "AB      ");
  EXPECT_EQ(got.kd, 150);
  EXPECT_EQ(got.vd, 0);
  EXPECT_EQ(got.t_trgt, 0);
  EXPECT_EQ(k.patients.count(), 1);
}

TEST_F(DataEntryTest, EscOnAnExistingRecordKeepsTypedValuesAndZeroesResults) {
  open("OLD.BAB", prePostPre());
  storeStudy(1, test::typedExample());
  // The record must have results to begin with, or the zeros checked at the end would prove
  // nothing.
  ASSERT_GT(stored(1).vd, 0);
  // Name erased, Esc: refused with a beep; the record ends once a name is accepted.
  env.press("<C-y><esc>").then([](const Screen& s) {
    EXPECT_TRUE(startsWith(cursorRow(s), "ENTER PATIENT NAME (LAST, FIRST): "));
  });
  // Unlike a refused number, a refused name does not cancel the Esc. Enter on the new name ends
  // the record at once, and the N already answers the offer of another patient.
  env.press("<C-y>ROE, RICHARD<ret>N");
  enterRecords(k, EntryMode::Edit, 1);
  const PatientRecord got = stored(1);
  EXPECT_EQ(got.name, "ROE, RICHARD     ");
  EXPECT_EQ(k.patients.nameOf(1), "ROE, RICHARD");
  // Inputs that were not asked again keep their stored values; just the results are cleared, since
  // they no longer belong to a finished entry.
  EXPECT_EQ(got.bun1, 0.8f);
  EXPECT_EQ(got.vd, 0);
  EXPECT_EQ(got.g, 0);
  EXPECT_EQ(got.kd_est, 0);
  EXPECT_EQ(got.t_trgt, 0);
  EXPECT_EQ(k.patients.count(), 1);
  EXPECT_EQ(env.beeps(), 1);
}

TEST_F(DataEntryTest, FailingStudyIsStoredWithZeroResults) {
  open("NEW.BAB", prePostPre());
  auto answers = prePostPreAnswers();
  answers[23] = "0";  // V-est 0: the clearance at the estimated volume fails
  answer(answers, 1, 23);
  env.then([](const Screen& s) {
    const std::string message = "RE-EXAMINE ENTERED DATA FOR ERRORS, PRESS 'RETURN' ";
    EXPECT_EQ(s.rowText(24).substr(0, message.size()), message);
    EXPECT_EQ(s.col(), static_cast<int>(message.size()) + 1);
    // Row 25 stays blank, so a failed calculation is not mistaken for the case that has its own
    // notice there.
    EXPECT_EQ(s.rowText(25), std::string(80, ' '));
  });
  // The blank leaves the message, and N declines another patient.
  env.press(" N");
  enterRecords(k, EntryMode::Add, 1);
  const PatientRecord got = stored(1);
  // The typed example carries no results, so with V-est set to 0 it is the whole expected record.
  PatientRecord want = padded(test::typedExample());
  want.v_est = 0;
  EXPECT_EQ(got, want);  // every result 0, every typed value kept
  EXPECT_EQ(k.patients.count(), 1);
}

// Values no record field can hold are refused with a beep and asked again.
TEST_F(DataEntryTest, UnstorableAnswersAreAskedAgain) {
  struct Case {
    int step;
    std::string typed;
    std::string question;
  };
  // Some values are too large only after conversion. At step 15, 30 days make 0 - 240 + 30 x 1440
  // = 42 960 minutes, and at step 16, 1000 hours make 60 000 minutes.
  const std::vector<Case> cases = {
      {4, "99999", "NUMBER OF DIALYSES/WK "},
      {8, "1E6", "ENTER DIALYZER UREA CLEARANCE (ml/min):"},
      {10, "40000", "BLOOD FLOW RATE (ml/min):"},
      {15, "30", "NUMBER OF DAYS BETWEEN ABOVE 2 DIALYSES:"},  // 43 000 minutes
      {16, "1000", "AVERAGE DURATION OF EACH DIALYSIS (hrs):"},
      {17, "1E39", "PRE-1ST DIALYSIS BUN (mg/dl):"},
      {20, "3E38", "PATIENT WEIGHT  PRE-1ST DIALYSIS (kg):"},
      {23, "1E36", "ESTIMATED VOLUME OF DISTRIBUTION (% BODY WT):"},
  };
  for (const Case& c : cases) {
    TestEnv env;
    Kelvida k(env.con, env.fs);
    std::string problem;
    k.setup.config = readConfiguration(env.fs, kMainDialyzerPlaces, &problem);
    k.setup.params = modelParameters(k.setup.config.parameters);
    k.patients.open(env.fs.openRecords("R.BAB", true), "", NameList{});
    auto answers = prePostPreAnswers();
    // Steps before the tested one get their usual answers, so the dialogue arrives at that
    // question with valid data.
    for (const auto& [step, text] : answers)
      if (step < c.step) env.press(text + "<ret>");
    env.press("<C-y>").press(c.typed + "<ret>");
    const std::string question = c.question;
    env.then([question, &env](const Screen& s) {
      EXPECT_TRUE(startsWith(cursorRow(s), question)) << cursorRow(s);
      // Exactly one beep shows that the refused value was the only answer turned down up to this
      // point.
      EXPECT_EQ(env.beeps(), 1) << question;
    });
    // Then the usual answer, and the record is stored as the worked example.
    for (const auto& [step, text] : answers)
      if (step >= c.step) env.press(text + "<ret>");
    env.press("N");
    enterRecords(k, EntryMode::Add, 1);
    RecordFile::Record bytes{};
    ASSERT_TRUE(k.patients.file().read(1, bytes)) << question;
    // The target time of the worked example shows that the refused value left no trace in the
    // record.
    EXPECT_EQ(unpackRecord(bytes.data()).t_trgt, 248) << question;
    EXPECT_EQ(k.patients.count(), 1);
  }
}

// Text that is not one number stays in its field with a beep, for the
// nurse to correct; Esc and Up do not take it either. The corrected value
// is the one stored.
TEST_F(DataEntryTest, TextThatIsNoNumberIsKeptInItsField) {
  struct Case {
    int step;
    const char* typed;
    const char* leaving_key;
    const char* question;
  };
  // The keys differ on purpose: Enter, Esc and Up each try to leave the field, and none may do so
  // with text that is not a number.
  const Case cases[] = {
      {10, "ABC", "<ret>", "BLOOD FLOW RATE (ml/min):"},
      {11, "4,5", "<esc>", "RESIDUAL CLEARANCE (ml/min):"},
      {12, "9:00", "<up>", " START TIME 1ST DIALYSIS"},
      {20, "72KG", "<ret>", "PATIENT WEIGHT  PRE-1ST DIALYSIS (kg):"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TestEnv env;
    Kelvida k(env.con, env.fs);
    std::string problem;
    k.setup.config = readConfiguration(env.fs, kMainDialyzerPlaces, &problem);
    k.setup.params = modelParameters(k.setup.config.parameters);
    k.patients.open(env.fs.openRecords("R.BAB", true), "", NameList{});
    const auto answers = prePostPreAnswers();
    for (const auto& [step, text] : answers)
      if (step < c.step) env.press(text + "<ret>");
    env.press("<C-y>").press(c.typed).press(c.leaving_key);
    const std::string question = c.question, typed = c.typed;
    env.then([question, typed, &env](const Screen& s) {
      EXPECT_TRUE(startsWith(cursorRow(s), question)) << cursorRow(s);
      // The wrong text must still be there in full, so it can be corrected instead of typed again.
      EXPECT_EQ(fieldText(s), typed);
      EXPECT_EQ(s.col(), 51) << "the cursor back at the start of the field";
      EXPECT_EQ(env.beeps(), 1);
    });
    // Corrected in place: End puts the default back, then the usual answer.
    for (const auto& [step, text] : answers)
      if (step >= c.step) {
        // Needed because the refused text is still in the field. An empty answer would submit it
        // again, and 72 typed over 72KG would still leave the KG.
        if (step == c.step) env.press("<end>");
        env.press(text + "<ret>");
      }
    env.press("N");
    enterRecords(k, EntryMode::Add, 1);
    RecordFile::Record bytes{};
    ASSERT_TRUE(k.patients.file().read(1, bytes));
    const PatientRecord got = unpackRecord(bytes.data());
    EXPECT_EQ(got.t_trgt, 248) << "the worked example, calculated";
    EXPECT_EQ(got.qb, 300);
    EXPECT_EQ(got.kr, 0);
    EXPECT_EQ(got.wt1, 72);
  }
}

TEST_F(DataEntryTest, ChecksAskAgain) {
  open("NEW.BAB", prePostPre());
  auto answers = prePostPreAnswers();
  answer(answers, 1, 11);
  // Equal start and end: no time on dialysis.
  env.press("0900<ret>0900<ret>").then([](const Screen& s) {
    // Refusing the dialysis time goes back to the start of the 1st dialysis, so both clock times
    // are entered again.
    EXPECT_EQ(s.rowText(s.row() - 3).substr(0, 29), "UNACCEPTABLE TIME ON DIALYSIS");
    EXPECT_TRUE(startsWith(cursorRow(s), " START TIME 1ST DIALYSIS"));
  });
  // Across midnight: 2200 to 0200 is 240 minutes; a short interval is refused.
  env.press("2200<ret>0200<ret>0300<ret>.1<ret>").then([](const Screen& s) {
    // From 0200 to 0300 plus 0.1 day is 180 - 120 + 144 = 204 minutes, which is refused. The
    // dialogue returns to the 2nd dialysis and keeps the times of the 1st.
    EXPECT_EQ(s.rowText(s.row() - 1).substr(0, 36), "UNACCEPTABLE INTER-DIALYSIS INTERVAL");
    EXPECT_TRUE(startsWith(cursorRow(s), " START TIME 2ND DIALYSIS"));
  });
  // Days 0 are taken as 2.
  env.press("<C-y>0200<ret>0<ret>");
  answer(answers, 16, 23);
  env.press("N");
  enterRecords(k, EntryMode::Add, 1);
  const PatientRecord got = stored(1);
  // The end lies before the start, so a day is added: 120 - 1320 + 1440 = 240 minutes.
  EXPECT_EQ(got.t_dial, 240);
  EXPECT_EQ(got.t_intrvl, 2880);  // 120 - 120 + 2 x 1440
  // These refusals show a message on the screen and do not beep.
  EXPECT_EQ(env.beeps(), 0);
}

TEST_F(DataEntryTest, PreviousDateIsTheNextDefault) {
  open("NEW.BAB", prePostPre());
  answer(prePostPreAnswers(), 1, 23);
  // Y asks for another patient, SMITH and Enter give the name, and the second Enter passes the
  // unit number, which leaves the cursor on the date.
  env.press("YSMITH<ret><ret>").then([](const Screen& s) { EXPECT_EQ(fieldText(s), "01/15/24"); });
  // Esc takes the offered date along, so the second record holds it without its being typed.
  env.press("<esc>N");
  enterRecords(k, EntryMode::Add, 1);
  EXPECT_EQ(k.patients.count(), 2);
  EXPECT_EQ(stored(2).date, "01/15/24");
  EXPECT_EQ(stored(2).name, "SMITH            ");
}

TEST_F(DataEntryTest, PatientLimitEndsEntryWithoutWriting) {
  open("FULL.BAB", prePostPre());
  // The file is filled up to the limit directly, without going through the dialogue, so the next
  // record number is one too high.
  for (int n = 1; n <= kPatientLimit; ++n) storeStudy(n, test::typedExample());
  env.then([](const Screen& s) {
    EXPECT_TRUE(
        startsWith(cursorRow(s), "EXCEEDED MAXIMUM NUMBER OF PATIENTS ( 150 ), PRESS 'RETURN'"));
  });
  // One Enter leaves the message and ends the entry; no other patient is offered, so no N is
  // queued.
  env.press("<ret>");
  enterRecords(k, EntryMode::Add, kPatientLimit + 1);
  EXPECT_EQ(k.patients.count(), kPatientLimit);
  EXPECT_EQ(k.patients.file().recordCount(), kPatientLimit);
}

TEST_F(DataEntryTest, FailedWriteLeavesTheCountAndTheFile) {
  open("NEW.BAB", prePostPre());
  // A result other than 0 makes the operation fail with that code. The file is opened before this
  // is set, and operations other than writing go on as usual.
  env.seam.fail = [](FaultSeam::Op op, const std::string&) {
    return op == FaultSeam::Op::Write ? int(kDiskFull) : 0;
  };
  answer(prePostPreAnswers(), 1, 23);
  env.then([](const Screen& s) { EXPECT_EQ(s.rowText(s.row() - 1).substr(0, 9), "DISK FULL"); });
  env.press("<ret>");
  // After the message is answered, the failure leaves the dialogue as a ToMenu exception, so no
  // other patient is offered.
  EXPECT_THROW(enterRecords(k, EntryMode::Add, 1), ToMenu);
  EXPECT_EQ(k.patients.count(), 0);
  EXPECT_EQ(k.patients.file().recordCount(), 0);
}

// A failure the error handler passes over ("go on with the next step")
// still leaves the record unwritten: it is not counted or named.
TEST_F(DataEntryTest, WriteFailureGoneOnFromIsNotCounted) {
  open("NEW.BAB", prePostPre());
  // This code, unlike a full disk, lets the dialogue carry on, so the entry ends normally with the
  // offer of another patient. The count must therefore depend on the write having succeeded, not
  // on having got this far.
  env.seam.fail = [](FaultSeam::Op op, const std::string&) {
    return op == FaultSeam::Op::Write ? int(kDivisionByZero) : 0;
  };
  answer(prePostPreAnswers(), 1, 23);
  env.then([](const Screen& s) {
    EXPECT_EQ(s.rowText(s.row()).substr(0, 24), "ANOTHER PATIENT? (Y/N) N");
  });
  env.press("N");
  enterRecords(k, EntryMode::Add, 1);
  EXPECT_EQ(k.patients.count(), 0);
  EXPECT_EQ(k.patients.nameOf(1), "");
  EXPECT_EQ(k.patients.file().recordCount(), 0);
}

TEST_F(DataEntryTest, WriteIsRetriedWhenTheDriveWasNotReady) {
  open("NEW.BAB", prePostPre());
  int failures = 1;
  // The counter goes down just for writes, because && skips the right side for other operations.
  // The first write sees 1 and fails; the next sees 0 and goes through.
  env.seam.fail = [&failures](FaultSeam::Op op, const std::string&) {
    return op == FaultSeam::Op::Write && failures-- > 0 ? int(kDiskNotReady) : 0;
  };
  answer(prePostPreAnswers(), 1, 23);
  // Enter answers the drive message and the write is tried again; N then declines another patient.
  env.press("<ret>N");
  enterRecords(k, EntryMode::Add, 1);
  EXPECT_EQ(k.patients.count(), 1);
  EXPECT_EQ(stored(1).t_trgt, 248);
}

TEST(ClockText, ToMinutesAndBack) {
  // The last two digits are minutes and those before them hours, while a text as short as 5 counts
  // as hours, giving 300. Ranges are not checked: 2575 is 25 x 60 + 75 = 1575. Empty text is 0.
  const std::vector<std::pair<std::string, int>> minutes = {
      {"0900", 540}, {"900", 540}, {"2575", 1575}, {"", 0}, {"000", 0}, {"1200", 720}, {"5", 300}};
  for (const auto& [text, m] : minutes) EXPECT_EQ(clockMinutes(text), m) << text;
  // Times past 2400 lose whole days: 3360 - 2 x 1440 = 480, shown as 800, while 1440 itself stays
  // 2400. Below one hour the text is 00 followed by the minutes without padding, so 5 gives 005
  // and 1441 gives 001.
  const std::vector<std::pair<int, std::string>> texts = {
      {780, "1300"},  {540, "900"},  {30, "0030"}, {5, "005"},
      {1440, "2400"}, {3360, "800"}, {240, "400"}, {1441, "001"}};
  for (const auto& [m, text] : texts) EXPECT_EQ(suggestedClockText(m), text) << m;
}

}  // namespace
}  // namespace kv
