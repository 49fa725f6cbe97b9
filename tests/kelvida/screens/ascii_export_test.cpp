// The export screen on the scripted console against a temporary directory:
// the question, the file beside the patient file, the result screen, and
// what a failure leaves behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "kelvida/screens/ascii_export.h"
#include "kelvida/screens/patient_files.h"
#include "support/golden_screen.h"
#include "support/worked_example.h"

namespace kv {
namespace {

using test::runOp;
using test::TestEnv;

// Two studies written by hand: a full one, and one whose model failed
// (no VD) with texts at full width, a negative flow and small times.
PatientRecord fullStudy() {
  // The results are set by hand, so no model run stands behind the expected row: td_mean 255
  // minutes becomes 4.25 hours, tac 0.4567 becomes 46 mg/dl, vd 41870 becomes 41.9 liters.
  PatientRecord r = test::typedExample();
  r.td_mean = 255;
  r.wt3 = 72.5f;
  r.tac = 0.4567f;
  r.pre_mean = 0.6789f;
  r.vd = 41870;
  r.g = 7.71f;
  r.g_est = 7.5f;
  r.kd_est = 201;
  r.tac_trgt = 0.45f;
  r.pre_trgt = 0.83f;
  r.t_trgt = 248;
  return r;
}

PatientRecord failedStudy() {
  // The name fills its 17 characters and the unit number its 8, so neither is padded in the row;
  // the dialyzer is left unset and comes out as eight blanks.
  PatientRecord r;
  r.name = "ABCDEFGHIJKLMNOPQ";
  r.unitno = "UNIT0008";
  r.date = "12/31/87";
  r.n_wk = 2;
  // One minute is 0.0167 hours, exported as .02 with no zero before the point.
  r.td_mean = 1;
  r.t_intrvl = 30;
  r.qb = -1;
  r.kr = 2.5f;
  r.bun1 = 1.2f;
  r.bun2 = 0.5f;
  r.wt1 = 60.5f;
  r.wt2 = 59.25f;
  r.wt3 = 61;
  r.v_est = 500;
  return r;
}

// Three lines, each ended by CR LF: 29 column names, their 29 units, and a line holding a single
// empty text. A column added to the export must be added to both lists and to both row helpers.
const std::string kHeader =
    "\"Name\",\"Unitno\",\"Date\",\"Dialyzer\",\"#/wk\",\"T-dial\",\"Td-mean\",\"T-intrvl\",\"QB\","
    "\"QD\",\"KD\",\"KR\",\"BUN-1\",\"BUN-2\",\"BUN-3\",\"Wt-1\",\"Wt-2\",\"Wt-3\",\"TAC\","
    "\"Pre-mean\",\"VD\",\"G\",\"PCR\",\"V-est\",\"PCR-est\",\"KD-est\",\"TAC-trgt\",\"Pre-trgt\","
    "\"T-trgt\"\r\n"
    "\" \",\" \",\" \",\" \",\" \",\"hours\",\"hours\",\"hours\",\"ml/min\",\"ml/min\",\"ml/min\","
    "\"ml/min\",\"mg/dl\",\"mg/dl\",\"mg/dl\",\"kg\",\"kg\",\"kg\",\"mg/dl\",\"mg/dl\",\"liters\","
    "\"mg/min\",\"g/kg/day\",\"liters\",\"g/kg/day\",\"ml/min\",\"mg/dl\",\"mg/dl\",\"hrs\"\r\n"
    "\"\"\r\n";

// The rows of the two studies; the BUN and weight items as the format
// orders them.
std::string fullRow(const std::string& buns, const std::string& weights) {
  // Numbers stand between blanks, except in the two PCR columns, so the strings passed in must
  // bring their own outer blanks.
  return "\"DOE, JOHN        \",\"123     \",\"01/15/24\",\"TESTDLZ \", 3 , 4 , 4.25 , 44 , 300 , "
         "500 , 200 , 0 ," +
         buns + "," + weights +
         ", 46 , 68 , 41.9 , 7.71 ,1.17, 42 ,1.14, 201 , 45 , 83 , 4.13 \r\n";
}
std::string failedRow(const std::string& buns, const std::string& weights) {
  return "\"ABCDEFGHIJKLMNOPQ\",\"UNIT0008\",\"12/31/87\",\"        \", 2 , 0 , .02 , .5 ,-1 , "
         "0 , 0 , 2.5 ," +
         buns + "," + weights + ", 0 , 0 , 0 , 0 , 0 , .5 ,0.17, 0 , 0 , 0 , 0 \r\n";
}

struct ExportTest : ::testing::Test {
  TestEnv env;
  Kelvida k{env.con, env.fs};
  // Record 1 is the full study and record 2 the failed one; the selections below use these
  // numbers.
  std::string patient_bytes = test::recordBytes(fullStudy()) + test::recordBytes(failedStudy());

  // The two studies as the open file `name`, selected in the order given.
  void open(const std::string& name, std::initializer_list<int> selection) {
    // Closed first because a test may call this twice, and the file is written anew under the same
    // name.
    k.patients.close();
    env.dir.write(name, patient_bytes);
    RecordFile file = env.fs.openRecords(name, false);
    // The names are read before the file object is moved into the patient list.
    const NameList names = readNames(file);
    k.patients.open(std::move(file), name, names);
    k.setup.block.entered_file_name = name;
    k.patients.select(std::vector<int>(selection), "");
  }
  AfterReport exportAnswering(const std::string& answer) {
    AfterReport after = AfterReport::MainMenu;
    env.press(answer);
    runOp([&] { after = asciiExport(k); });
    return after;
  }
};

TEST_F(ExportTest, TwoPatientsInEitherFormat) {
  struct Case {
    std::string file, export_file;
    SamplingFormat format;
    std::string full_buns, full_weights, failed_buns, failed_weights;
  };
  // The record fields are the same in both cases; the second format exports them in reverse. Full
  // study: BUN 80, 30, 75 becomes 75, 30, 80, and weights 72, 70, 72.5 become 72.5, 70, 72.
  const Case cases[] = {
      {"PRE.BAB", "PRE.ASC", prePostPre(), " 80 , 30 , 75 ", " 72 , 70 , 72.5 ", " 120 , 50 , 0 ",
       " 60.5 , 59.25 , 61 "},
      {"POST.ABA", "POST.ASC", postPrePost(), " 75 , 30 , 80 ", " 72.5 , 70 , 72 ",
       " 0 , 50 , 120 ", " 61 , 59.25 , 60.5 "},
  };
  for (const Case& c : cases) {
    k.session.format = c.format;
    // Selected against file order, so the failed study's row must come first in the export.
    open(c.file, {2, 1});
    env.then([&](const Screen& s) {
      // The text before the file name is 43 characters long and starts in column 10, which puts
      // the name at column 53, where the attribute is checked.
      EXPECT_EQ(s.rowText(12).substr(9, 43 + c.file.size() + 9),
                "DO YOU WISH TO GENERATE AN ASCII FILE FROM " + c.file + "? (Y/N) N");
      EXPECT_EQ(s.at(12, 53).attr, 0x70);  // the file name in black on light grey
    });
    env.press("Y").then([&](const Screen& s) {
      const std::string& name = c.export_file;
      EXPECT_EQ(s.rowText(8).substr(0, 49 + name.size()),
                " 2  OF  2  PATIENT RECORDS WRITTEN TO ASCII FILE " + name);
      EXPECT_EQ(s.at(8, 2).attr, 0x70);
      EXPECT_EQ(s.at(8, 5).attr, 0x07);
      EXPECT_TRUE(test::showsScreen(s, R"(
ON DISK:\directory

THIS FILE MAY BE ACCESSED BY A WORD PROCESSOR, SPREADSHEET PROGRAM
)",
                                    {.top = 9, .bottom = 11, .left = 1, .right = 66}));
      EXPECT_EQ(s.rowText(13).substr(0, 63 + c.file.size()),
                "IT CANNOT BE LOADED AGAIN BY THIS PROGRAM.  THE ORIGINAL FILE, " + c.file);
      EXPECT_TRUE(test::showsScreen(s, R"(
REMAINS INTACT ON DISK:\directory

PRESS ANY KEY FOR MAIN MENU
)",
                                    {.top = 14, .bottom = 16, .left = 1, .right = 34}));
    });
    // The Y is already queued above; this blank is the key that leaves the result screen.
    EXPECT_EQ(exportAnswering(" "), AfterReport::ReportsMenu);
    EXPECT_EQ(env.term.keysLeft(), 0u);
    k.patients.close();
    EXPECT_EQ(env.dir.read(c.export_file), kHeader + failedRow(c.failed_buns, c.failed_weights) +
                                               fullRow(c.full_buns, c.full_weights));
    EXPECT_EQ(env.dir.read(c.file), patient_bytes);  // the patient file untouched
  }
}

TEST_F(ExportTest, ExportingAgainOverwritesAndRepeatsKeepBothRows) {
  open("A.BAB", {1, 2});
  exportAnswering("Y ");
  // Record 2 is selected twice. One header and two equal rows show that the first export was
  // replaced, not added to, and that a repeated selection is not merged.
  open("A.BAB", {2, 2});
  exportAnswering("Y ");
  const std::string empty_row = failedRow(" 120 , 50 , 0 ", " 60.5 , 59.25 , 61 ");
  EXPECT_EQ(env.dir.read("A.ASC"), kHeader + empty_row + empty_row);
}

TEST_F(ExportTest, NoLeavesNoFile) {
  // No key follows the N, since no result screen comes after it.
  open("A.BAB", {1});
  EXPECT_EQ(exportAnswering("N"), AfterReport::ReportsMenu);
  EXPECT_FALSE(std::filesystem::exists(env.dir / "A.ASC"));
}

TEST_F(ExportTest, NamedAfterTheOpenFileNotTheLastNameTyped) {
  open("A.BAB", {1});
  // Set after open(), which had put A.BAB here, so the two names now differ.
  k.setup.block.entered_file_name = "GONE.BAB";  // typed for a deletion, say
  env.then(
      [&](const Screen& s) { EXPECT_NE(s.rowText(12).find("FROM A.BAB?"), std::string::npos); });
  exportAnswering("Y ");
  EXPECT_TRUE(std::filesystem::exists(env.dir / "A.ASC"));
  EXPECT_FALSE(std::filesystem::exists(env.dir / "GONE.ASC"));
}

TEST_F(ExportTest, RefusalsEndInTheMainMenu) {
  env.then([&](const Screen& s) {
    EXPECT_EQ(s.rowText(12).substr(14, 42), "NO PATIENT FILES IN MEMORY, PRESS 'RETURN'");
  });
  EXPECT_EQ(exportAnswering("<ret>"), AfterReport::MainMenu);
  // A file is open now but nothing is selected, which gives a different refusal from the one
  // without a file.
  open("A.BAB", {});
  env.then([&](const Screen& s) {
    EXPECT_EQ(s.rowText(12).substr(19, 36), "NO PATIENTS SELECTED, PRESS 'RETURN'");
  });
  EXPECT_EQ(exportAnswering("<ret>"), AfterReport::MainMenu);
  EXPECT_FALSE(std::filesystem::exists(env.dir / "A.ASC"));
}

TEST_F(ExportTest, AFailedWriteLeavesTheEarlierExport) {
  env.dir.write("A.ASC", "EARLIER EXPORT\r\n");
  open("A.BAB", {1, 2});
  // Counted once the earlier export and the patient file exist, so a temporary file left behind
  // would show as one entry too many.
  const auto before = std::distance(std::filesystem::directory_iterator(env.dir.path()), {});
  env.seam.fail = [](FaultSeam::Op op, const std::string&) {
    return op == FaultSeam::Op::Rename || op == FaultSeam::Op::Write ? int(kDiskFull) : 0;
  };
  env.press("Y").then([&](const Screen&) { EXPECT_TRUE(test::shows(env, "DISK FULL")); });
  env.press("<ret>");
  bool to_menu = false;
  try {
    // Called directly, not through exportAnswering(), so that the ToMenu exception is caught and
    // noted here.
    asciiExport(k);
  } catch (const ToMenu&) {
    to_menu = true;
  }
  EXPECT_TRUE(to_menu);
  // The fault is lifted before the files are read back and the patient file is closed.
  env.seam.fail = nullptr;
  EXPECT_EQ(env.dir.read("A.ASC"), "EARLIER EXPORT\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(env.dir.path()), {}), before);
  k.patients.close();
  EXPECT_EQ(env.dir.read("A.BAB"), patient_bytes);
}

}  // namespace
}  // namespace kv
