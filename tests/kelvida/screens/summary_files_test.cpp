// Reports-menu choices 4 and 5: individual patient files, the summary file
// and its printout, checked against bytes made by hand, and that no failure
// on the way damages a file.
#include "kelvida/screens/summary_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "config/config_file.h"
#include "kelvida/screens/load_file.h"
#include "kelvida/screens/patient_files.h"
#include "kelvida/shell/main_menu.h"
#include "records/packed_single.h"
#include "support/worked_example.h"

namespace kv::test {
namespace {

// Study i of patient SMITH: Wt-2 = 35 + 5i kg with VD at Wt-2 per cent of
// it, QB = 200 + 10i, KD = 150 + 10i, dated 01/0i/24; the rest the same.
PatientRecord study(int i, const std::string& name = "SMITH, JOHN",
                    const std::string& unit = "U123") {
  PatientRecord r;
  r.name = name;
  r.unitno = unit;
  r.date = "01/0" + std::to_string(i) + "/24";
  r.dialyzer = "D1";
  r.n_wk = 3;
  r.wt2 = float(35 + 5 * i);
  r.wt3 = r.wt2 + 2.0f;
  r.td_mean = 240;
  r.t_intrvl = 2880;
  r.qb = int16_t(200 + 10 * i);
  r.kd = int16_t(150 + 10 * i);
  r.kr = 1.5f;
  r.tac = 0.5f;
  r.pre_mean = 0.75f;
  r.tac_trgt = 0.5f;
  r.pre_trgt = 0.75f;
  r.t_trgt = 240;
  r.vd = r.wt2 * 10.0f * r.wt2;
  r.g = 5.0f;
  r.v_est = 35000.0f;
  return r;
}

std::string studies(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += recordBytes(study(i));
  return out;
}

// Quantities count from 1 and follow 41 bytes of text (name 17, unit 8, two dates of 8), four
// bytes each: quantity 2 starts at byte 49 and quantity 15 ends at byte 100.
float valueAt(const std::string& rec, int quantity) {
  return unpackSingle(reinterpret_cast<const uint8_t*>(rec.data()) + 41 + 4 * (quantity - 1));
}

// The hand formula of the protein catabolic rate, for study i.
double pcrOf(int i) {
  // The 5 in the next line is the g that study() sets, so the two must change together. For i = 6
  // the volume is 42250 ml and the rate (46.75 + 12.42) / 42250 x 580 = 0.812.
  const double wt2 = 35 + 5 * i, vd = wt2 * 10 * wt2;
  return (5 * 9.35 + vd * 0.294 / 1000) / vd * 580;
}

// The screen row that starts with `text` (the last such row).
std::string rowStarting(const TestEnv& env, const std::string& text) {
  // Stays empty when no row matches, so a comparison with the expected text then fails.
  std::string found;
  for (int r = 1; r <= 25; ++r)
    if (env.row(r).starts_with(text)) found = env.row(r);
  return found;
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &tm);
  return text;
}

struct SummaryTest : ::testing::Test {
  TestEnv env;
  Kelvida k{env.con, env.fs};

  void SetUp() override {
    k.setup.config.printer.margin_col0 = "<M0>";
    k.setup.config.printer.compressed_print = "<CP>";
    k.setup.config.printer.form_feed = "<FF>";
    k.setup.config.printer.normal_print = "<NP>";
  }
  void open(const std::string& file) {
    env.dir.write("WARD.BAB", file);
    env.press("<ret>");
    k.setup.block.entered_file_name = "WARD.BAB";
    runOp([&] { loadPatientFile(k); });
    k.patients.selectAll();
  }
  void prepare(const std::string& keys) {
    env.press(keys);
    runOp([&] { EXPECT_EQ(prepareSummary(k), AfterReport::ReportsMenu); });
  }
  std::string summary() const { return env.dir.read("S.SUM"); }
};

TEST_F(SummaryTest, AddingAppendsTheStudyAndSumsTheLastThree) {
  env.dir.write("SMITH.BAB", studies(1, 5));
  open(recordBytes(study(6)));
  prepare("3S<ret>YNN");
  EXPECT_TRUE(shows(env, "SMITH, JOHN       writing update")) << env.dump();
  EXPECT_EQ(env.dir.read("SMITH.BAB"), studies(1, 6));

  const std::string s = summary();
  ASSERT_EQ(s.size(), 256u);
  const std::string mean = s.substr(0, 128), sd = s.substr(128);
  EXPECT_EQ(mean.substr(0, 41), "SMITH, JOHN      U123    01/04/2401/06/24");
  // Records 4 to 6: Wt-2 55, 60, 65; QB 240, 250, 260; KD 190, 200, 210.
  const float means[] = {3, 60, 2, 4, 48, 250, 200, 1.5f, 50, 75, 0, 60, 50, 75, 4};
  for (int q = 1; q <= 15; ++q)
    if (q != 11) {
      EXPECT_EQ(valueAt(mean, q), means[q - 1]) << q;
    }
  EXPECT_NEAR(valueAt(mean, 11), (pcrOf(4) + pcrOf(5) + pcrOf(6)) / 3, 1e-5);
  EXPECT_EQ(mean.substr(101), std::string(27, '\0'));

  EXPECT_EQ(sd.substr(0, 41), "        SD            ( 3 files )        ");
  EXPECT_EQ(valueAt(sd, 2), 5.0f);   // Wt-2
  EXPECT_EQ(valueAt(sd, 6), 10.0f);  // QB
  EXPECT_EQ(valueAt(sd, 7), 10.0f);  // KD
  EXPECT_EQ(valueAt(sd, 1), 0.0f);
  EXPECT_EQ(env.dir.read("WARD.BAB"), recordBytes(study(6)));  // no volume replacement asked
}

TEST_F(SummaryTest, WithoutAddingTheLastThreeOfTheFileAreSummed) {
  env.dir.write("SMITH.BAB", studies(1, 5));
  open(recordBytes(study(6)));
  prepare("3S<ret>NNN");
  EXPECT_EQ(rowStarting(env, "SMITH, JOHN"), "SMITH, JOHN" + std::string(69, ' '));
  EXPECT_EQ(env.dir.read("SMITH.BAB"), studies(1, 5));
  const std::string mean = summary().substr(0, 128);
  EXPECT_EQ(mean.substr(25, 16), "01/03/2401/05/24");
  EXPECT_EQ(valueAt(mean, 2), 55.0f);
  EXPECT_EQ(valueAt(mean, 6), 240.0f);
}

TEST_F(SummaryTest, AskingForFewerThanTwoRecordsRingsAndAsksAgain) {
  env.dir.write("SMITH.BAB", studies(1, 5));
  open(recordBytes(study(6)));
  prepare("1X2S<ret>NNN");
  // The answer replaces the second blank; a refused one rings the bell.
  const std::string question =
      "ENTER MAXIMUM NUMBER OF RECORDS TO BE SUMMED FOR EACH PATIENT (2-9): ";
  for (const char* answer : {"1 ", "X ", "2 "})
    EXPECT_TRUE(shows(env, question + answer)) << answer;
  EXPECT_EQ(env.term.tones.size(), 2u);
  EXPECT_EQ(summary().substr(25, 16), "01/04/2401/05/24");  // m = 2: records 4 and 5
}

// Each question answered through AskYesNo, which ends its own line, is
// followed by an empty line: the listing title, the volume question and
// the first patient line each stand two rows below the line before them.
TEST_F(SummaryTest, EachQuestionIsFollowedByAnEmptyLine) {
  env.dir.write("SMITH.BAB", studies(1, 5));
  open(recordBytes(study(6)));
  auto rowOf = [&](const std::string& text) {
    for (int r = 1; r <= 25; ++r)
      if (env.row(r).starts_with(text)) return r;
    return 0;
  };
  env.press("3S<ret>NN").then([&](const Screen&) {
    const int m_row = rowOf("ENTER MAXIMUM NUMBER OF RECORDS");
    ASSERT_GT(m_row, 0) << env.dump();
    EXPECT_EQ(rowOf("CURRENT SUMMARY FILES:"), m_row + 2) << env.dump();
    EXPECT_EQ(env.row(m_row + 1), std::string(80, ' '));
    const int update_row = rowOf("UPDATE EACH PATIENT FILE? (Y/N) N");
    ASSERT_GT(update_row, 0) << env.dump();
    EXPECT_EQ(rowOf("REPLACE ESTIMATED VD WITH AVERAGE OF VD'S? (Y/N) N"), update_row + 2)
        << env.dump();
    EXPECT_EQ(rowOf("SMITH, JOHN"), update_row + 4) << env.dump();
    EXPECT_EQ(rowOf("WOULD YOU LIKE A HARDCOPY"), update_row + 6) << env.dump();
  });
  prepare("N");
}

// An individual file that is not empty but holds no whole record is no
// study of the patient, nor nothing: with adding off or on it stays byte for
// byte, the patient's line says so, and the next patient is summarised.
TEST_F(SummaryTest, AnIndividualFileWithoutAWholeRecordIsLeftAsItIs) {
  const std::string torn = recordBytes(study(1, "JONES, AL")).substr(0, 50);
  env.dir.write("JONES.BAB", torn);
  env.dir.write("SMITH.BAB", studies(1, 5));
  open(recordBytes(study(6, "JONES, AL")) + recordBytes(study(6)));
  // Adding off, then on (the second run overwrites S.SUM).
  for (const char* keys : {"3S<ret>NN", "3S<ret>OYN"}) {
    env.press(keys).then([&](const Screen&) {
      EXPECT_TRUE(shows(env, "JONES, AL         no whole record, file left as it is"))
          << env.dump();
    });
    prepare("N");
    EXPECT_EQ(env.dir.read("JONES.BAB"), torn) << keys;
    // Only SMITH's two records: JONES took none.
    ASSERT_EQ(summary().size(), 256u) << keys;
    EXPECT_EQ(summary().substr(0, 11), "SMITH, JOHN") << keys;
  }
}

TEST_F(SummaryTest, AFirstStudyStartsTheFileAndPrintsOneMeanLine) {
  open(recordBytes(study(6)));
  env.press("3S<ret>YN").then([&](const Screen&) {
    EXPECT_TRUE(shows(env, "SMITH, JOHN       new file"));
  });
  prepare("Y");
  EXPECT_EQ(env.dir.read("SMITH.BAB"), recordBytes(study(6)));
  const std::string s = summary();
  ASSERT_EQ(s.size(), 256u);
  EXPECT_EQ(s.substr(0, 41), "SMITH, JOHN      U123    01/06/2401/06/24");
  EXPECT_EQ(s.substr(128, 117), std::string(117, ' '));
  EXPECT_EQ(s.substr(245), std::string(11, '\0'));

  const std::string underline(132, '_');
  const std::string values =
      "3.0   65.0   2.0   4.0   48  260  210   1.5   50   75   0.8   65.0   50   75   4.0  ";
  const std::string expected =
      "<M0><CP>"
      "                                                DIALYSIS KELVIDA SUMMARY REPORT\r\n"
      "                                                            MEANS & SD\r\n" +
      std::string(62, ' ') + today() + "\r\n\r\n" +
      " PATIENT NAME     UNIT #     FIRST      LAST      #/    wt     dW    DUR  INT   QB   KD"
      "    KR   TAC APRE  PCR   VD     ----IDEAL----\r\n"
      "                             DATE       DATE      WK    ----Kg----   --hrs---  "
      "----ml/min----   -mg/dl-   g/kg  %BW    TAC  PRE  hrs\r\n" +
      underline + "\r\n\r\n" + "SMITH, JOHN       U123      01/06/24  01/06/24    " + values +
      "\r\n" + "\r\n" + underline + "\r\n" + "  MEAN CENTER VALUES" + std::string(30, ' ') +
      values + "<FF><NP>";  // no line end before the form feed
  ASSERT_EQ(env.printer.jobs.size(), 1u);
  EXPECT_EQ(env.printer.jobs[0], expected);
  EXPECT_EQ(env.row(12).substr(9, 40), "PRINTING HARDCOPY OF SUMMARY FILE S.SUM ");
}

TEST_F(SummaryTest, TheSameStudyTwiceIsNotAddedAgain) {
  env.dir.write("SMITH.BAB", studies(1, 5));
  open(recordBytes(study(6)));
  prepare("3S<ret>YNN");
  const std::string first = summary();
  env.press("3S<ret>").then([&](const Screen& s) {
    EXPECT_TRUE(s.rowText(s.row()).starts_with(
        "FILE EXISTS; type 'O' to overwrite, 'RETURN' for new file name"));
  });
  prepare("OYNN");
  EXPECT_TRUE(shows(env, "SMITH, JOHN       no new update"));
  EXPECT_EQ(env.dir.read("SMITH.BAB"), studies(1, 6));
  EXPECT_EQ(summary(), first);  // records 4 to 6 again
}

TEST_F(SummaryTest, VolumeReplacementWritesOnlyTheNewEstimate) {
  env.dir.write("SMITH.BAB", studies(1, 5));
  const std::string before = recordBytes(study(6));
  open(before);
  prepare("3S<ret>YYN");
  // Records 4 to 6 hold 55, 60 and 65 %: V-est = Wt-2 x 600 ml = 39000 ml.
  std::string after = before;
  const PackedSingle v = packSingle(39000.0f);
  after.replace(83, 4, reinterpret_cast<const char*>(v.data()), 4);
  EXPECT_EQ(env.dir.read("WARD.BAB"), after);
  EXPECT_EQ(env.dir.read("SMITH.BAB"), studies(1, 6));  // the copy appended before
}

PatientRecord refused(int i) {
  PatientRecord r = study(i);
  r.tac_trgt = r.pre_trgt = r.pre_mean = r.tac = r.g = r.vd = r.g_est = 0;
  r.t_trgt = r.kd_est = 0;
  return r;
}

// A refused study (zero results) enters no mean, no count and no volume
// replacement; a study whose targets are flagged enters all but its
// targets. The SD record's count is the studies that entered the means.
TEST_F(SummaryTest, RefusedStudiesStayOutAndFlaggedOnesGiveAllButTheirTargets) {
  PatientRecord flagged = study(4);
  flagged.t_trgt = -60;  // residual clearance 1.5 alone reaches the target
  flagged.tac_trgt = 0.8f;
  flagged.pre_trgt = 0.9f;
  env.dir.write("SMITH.BAB",
                studies(1, 2) + recordBytes(refused(3)) + recordBytes(flagged) + studies(5, 5));
  const std::string before = recordBytes(study(6));
  open(before);
  prepare("5S<ret>YYN");  // records 2 to 6 of the file: 2, refused 3, flagged 4, 5, 6
  EXPECT_EQ(env.dir.read("SMITH.BAB"),
            studies(1, 2) + recordBytes(refused(3)) + recordBytes(flagged) + studies(5, 6));
  const std::string s = summary();
  ASSERT_EQ(s.size(), 256u);
  const std::string mean = s.substr(0, 128), sd = s.substr(128);
  EXPECT_EQ(mean.substr(25, 16), "01/02/2401/06/24");
  EXPECT_EQ(sd.substr(17, 16), "     ( 4 files )");
  EXPECT_EQ(valueAt(mean, 2), (45.0f + 55 + 60 + 65) / 4);   // Wt-2 without the refused one
  EXPECT_EQ(valueAt(mean, 12), (45.0f + 55 + 60 + 65) / 4);  // VD %: its 0 left out
  EXPECT_EQ(valueAt(mean, 13), 50.0f) << "the flagged target of 80 left out";
  EXPECT_EQ(valueAt(mean, 14), 75.0f);
  EXPECT_EQ(valueAt(mean, 15), 4.0f);
  EXPECT_EQ(valueAt(sd, 13), 0.0f);
  // The volume is replaced from the four that have one: 56.25 % of 65 kg.
  std::string after = before;
  const PackedSingle v = packSingle(65.0f * ((45.0f + 55 + 60 + 65) / 4) * 10.0f);
  after.replace(83, 4, reinterpret_cast<const char*>(v.data()), 4);
  EXPECT_EQ(env.dir.read("WARD.BAB"), after);
}

TEST_F(SummaryTest, APatientWithOnlyRefusedStudiesIsNotCalculated) {
  env.dir.write("SMITH.BAB", recordBytes(refused(1)) + recordBytes(refused(2)));
  open(recordBytes(refused(3)) + recordBytes(study(6, "JONES, AL")));
  env.dir.write("JONES.BAB", recordBytes(study(5, "JONES, AL")));
  const std::string ward = env.dir.read("WARD.BAB");
  prepare("3S<ret>YYN");
  EXPECT_TRUE(shows(env, "SMITH, JOHN       writing update")) << env.dump();
  EXPECT_TRUE(shows(env, std::string(17, ' ') + " not calculated")) << env.dump();
  const std::string s = summary();
  ASSERT_EQ(s.size(), 256u) << "JONES alone";
  EXPECT_EQ(s.substr(0, 9), "JONES, AL");
  // The refused study's own estimate is left as it was.
  EXPECT_EQ(env.dir.read("WARD.BAB").substr(0, 128), ward.substr(0, 128));
}

TEST_F(SummaryTest, SkippedPatientsWriteNothingAndAnEmptySummaryGoes) {
  env.dir.write("SMITH.BAB",
                studies(1, 3) + recordBytes(study(4, "SMITH, ANN", "U999")) + studies(5, 5));
  env.dir.write("JONES.BAB", "");
  const std::string smith = env.dir.read("SMITH.BAB");
  open(recordBytes(study(6, "JONES, AL")) + recordBytes(study(6, "BROWN, B")) +
       recordBytes(study(6)));
  env.press("3S<ret>NNY").then([&](const Screen&) {
    EXPECT_TRUE(shows(env, "JONES, AL         no file"));
    EXPECT_TRUE(shows(env, "BROWN, B          no file"));
    EXPECT_TRUE(shows(env, "SMITH, JOHN       mismatched"));
    EXPECT_TRUE(shows(env, "SUMMARY FILE IS EMPTY; PRESS 'RETURN'"));
  });
  prepare("<ret>");
  EXPECT_EQ(env.dir.read("SMITH.BAB"), smith);
  EXPECT_FALSE(std::filesystem::exists(env.dir / "JONES.BAB"));
  EXPECT_FALSE(std::filesystem::exists(env.dir / "BROWN.BAB"));
  EXPECT_FALSE(std::filesystem::exists(env.dir / "S.SUM"));
  EXPECT_TRUE(env.printer.jobs.empty());
}

TEST_F(SummaryTest, TwentyPatientsTurnThePageBeforeTheEighteenth) {
  std::string file;
  for (int p = 1; p <= 20; ++p) {
    const std::string n = (p < 10 ? "PAT0" : "PAT") + std::to_string(p);
    file += recordBytes(study(6, n + ", X", "U" + std::to_string(p)));
  }
  open(file);
  prepare("3S<ret>YNY");
  ASSERT_EQ(env.printer.jobs.size(), 1u);
  const std::string& job = env.printer.jobs[0];
  const std::size_t ff = job.find("<FF>");
  ASSERT_NE(ff, std::string::npos);
  const std::string page1 = job.substr(0, ff), page2 = job.substr(ff + 4);
  EXPECT_NE(page1.find("\r\nPAT17, X"), std::string::npos);
  EXPECT_EQ(page1.find("PAT18"), std::string::npos);
  EXPECT_EQ(page2.substr(0, 14), " PATIENT NAME ");
  EXPECT_EQ(page2.find("PAT18, X"), page2.find(std::string(132, '_') + "\r\n\r\n") + 136);
  EXPECT_EQ(page2.substr(page2.size() - 8), "<FF><NP>");
}

TEST_F(SummaryTest, NoFailureDamagesAPatientFileOrTheOldSummary) {
  using Op = FaultSeam::Op;
  struct Case {
    const char* what;
    Op op;
    const char* file;
    int call;  // the failing call to that file, from 1
    int number;
    const char* keys;
    int smith_records;  // the individual file afterwards
    const char* message;
  } cases[] = {
      {"append refused", Op::Write, "SMITH.BAB", 1, kDiskFull, "YNN", 5, "DISK FULL"},
      {"append torn at its sync", Op::Sync, "SMITH.BAB", 2, kDiskFull, "YNN", 5, "DISK FULL"},
      {"summary protected", Op::Create, "S.SUM", 1, kPermissionDenied, "YNN", 6,
       "DISK OR FILE IS WRITE PROTECTED"},
      {"volume written back", Op::Write, "WARD.BAB", 1, kDiskFull, "YYN", 6, "DISK FULL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEnv env;
    Kelvida k{env.con, env.fs};
    env.dir.write("SMITH.BAB", studies(1, 5) + "TORN TAIL");
    env.dir.write("S.SUM", std::string(128, 'O'));
    env.dir.write("WARD.BAB", recordBytes(study(6)));
    env.press("<ret>");
    k.setup.block.entered_file_name = "WARD.BAB";
    runOp([&] { loadPatientFile(k); });
    k.patients.selectAll();
    int calls = 0;
    bool failed = false;
    env.seam.fail = [&](Op op, const std::string& name) {
      if (op != c.op || !name.ends_with(c.file) || ++calls != c.call) return 0;
      failed = true;
      return c.number;
    };
    env.press(std::string("3S<ret>O") + c.keys + "<ret>");
    runOp([&] { prepareSummary(k); });
    env.seam.fail = nullptr;
    EXPECT_TRUE(failed);
    EXPECT_TRUE(shows(env, c.message)) << env.dump();
    EXPECT_EQ(env.dir.read("WARD.BAB"), recordBytes(study(6)));
    EXPECT_EQ(env.dir.read("S.SUM"), std::string(128, 'O'));
    const std::string smith = env.dir.read("SMITH.BAB");
    EXPECT_EQ(smith.substr(0, 5 * 128), studies(1, 5));
    if (c.smith_records == 6) {
      EXPECT_EQ(smith, studies(1, 6));
    } else {
      EXPECT_LT(smith.size(), 6 * 128u);  // no sixth record
    }
  }
}

TEST_F(SummaryTest, AProtectedTargetStopsTheRunBeforeAnyPatientIsHandled) {
  // Twelve patients to update and volumes to replace: a write-protected
  // summary, open file or individual file is found before the first
  // individual file is made or the first volume replaced.
  std::string ward;
  for (int i = 1; i <= 12; ++i)
    ward += recordBytes(study(6, "PAT" + std::to_string(i) + ", X", "U" + std::to_string(i)));
  struct Case {
    const char* what;
    const char* protect;
  } cases[] = {
      {"summary", "S.SUM"}, {"open file", "WARD.BAB"}, {"last individual file", "PAT12.BAB"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEnv env;
    Kelvida k{env.con, env.fs};
    env.dir.write("S.SUM", std::string(128, 'O'));
    env.dir.write("PAT12.BAB", studies(1, 2));
    env.dir.write("WARD.BAB", ward);
    env.press("<ret>");
    k.setup.block.entered_file_name = "WARD.BAB";
    runOp([&] { loadPatientFile(k); });
    k.patients.selectAll();
    ::chmod((env.dir / c.protect).c_str(), 0444);
    env.press("3S<ret>OYY<ret>");  // the Enter answers PRESS 'RETURN'
    runOp([&] { prepareSummary(k); });
    EXPECT_TRUE(shows(env, "DISK OR FILE IS WRITE PROTECTED")) << env.dump();
    EXPECT_EQ(env.dir.read("WARD.BAB"), ward);
    EXPECT_EQ(env.dir.read("S.SUM"), std::string(128, 'O'));
    EXPECT_EQ(env.dir.read("PAT12.BAB"), studies(1, 2));
    EXPECT_FALSE(std::filesystem::exists(env.dir / "PAT1.BAB")) << env.dump();
    EXPECT_EQ(env.term.keysLeft(), 0u);
  }
}

TEST_F(SummaryTest, ALinkAtAnIndividualFileIsRefusedAndItsTargetUntouched) {
  namespace fs = std::filesystem;
  const fs::path victim = env.dir / "victim";
  for (const bool adding : {true, false}) {
    SCOPED_TRACE(adding);
    env.dir.write("victim", studies(1, 5));
    fs::remove(env.dir / "SMITH.BAB");
    fs::create_symlink(victim, env.dir / "SMITH.BAB");
    open(recordBytes(study(6)));
    prepare(std::string("3S<ret>") + (adding ? "O" : "") + (adding ? "YNN" : "NNN") + "<ret>");
    EXPECT_TRUE(shows(env, "'SMITH.BAB' IS A LINK OR DEVICE, NOT A FILE: NOTHING WRITTEN"))
        << env.dump();
    EXPECT_EQ(env.dir.read("victim"), studies(1, 5));
    EXPECT_TRUE(fs::is_symlink(env.dir / "SMITH.BAB"));
  }
}

// One patient's summary of a first study, as choice 4 writes it.
std::string summaryRecordsForTest() {
  SummarySums sums;
  sums.add(studyQuantities(study(6)));
  const RecordBytes mean = meanRecord({"SMITH, JOHN", "U123", "01/06/24", "01/06/24"}, sums);
  const RecordBytes sd = sdRecord(sums);
  return std::string(reinterpret_cast<const char*>(mean.data()), 128) +
         std::string(reinterpret_cast<const char*>(sd.data()), 128);
}

// Choice 5 from the main menu, with the installed KELVIDA.DTA.
TEST(PrintOldSummary, EmptyFileGoesThenTheOtherPrints) {
  TestEnv env;
  env.dir.write("EMPTY.SUM", "");
  env.dir.write("G.SUM", summaryRecordsForTest());
  env.press(" 85EMPTY<ret>").then([&](const Screen&) {
    EXPECT_TRUE(shows(env, "HARDCOPY PREVIOUSLY ESTABLISHED SUMMARY FILE"));
  });
  env.press("G<ret>").then([&](const Screen& s) {
    EXPECT_EQ(s.rowText(22).substr(33, 12), "SELECTION = ");  // back in the reports menu
  });
  env.press("5X<ret>").then(
      [&](const Screen&) { EXPECT_TRUE(shows(env, "SUMMARY FILE X.SUM NOT FOUND")); });
  env.press("<ret>").then(
      [&](const Screen& s) { EXPECT_EQ(s.rowText(3).substr(34, 9), "MAIN MENU"); });
  try {
    runKelvida(env.con, env.fs, Launch{ProgramId::Kelvida, {}, {}});
  } catch (const ScriptEnded&) {}
  EXPECT_FALSE(std::filesystem::exists(env.dir / "EMPTY.SUM"));
  ASSERT_EQ(env.printer.jobs.size(), 1u);
  std::string problem;
  const Configuration config = readConfiguration(env.fs, kMainDialyzerPlaces, &problem);
  const std::string& job = env.printer.jobs[0];
  const std::string start = config.printer.margin_col0 + config.printer.compressed_print;
  EXPECT_EQ(job.substr(0, start.size()), start);
  EXPECT_EQ(job.substr(job.size() - config.printer.normal_print.size()),
            config.printer.normal_print);
  EXPECT_NE(job.find("SMITH, JOHN       U123"), std::string::npos);
}

}  // namespace
}  // namespace kv::test
