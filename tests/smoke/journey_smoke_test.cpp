// Whole journeys of a user through the real program in a real terminal:
// each checks the rows it reaches and the files and print jobs it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "records/patient_record.h"
#include "smoke/tmux_run.h"

namespace kv {
namespace {

using test::fileText;
using test::TmuxRun;

const std::string kKelvida = KV_BINARY_DIR "/kelvida";
// Only the main menu shows it (others say "MAIN MENU" in their key bars).
const std::string kMainMenu = "4)  LIST AND SELECT PATIENTS";

// The patients of the example file, in file order.
const std::vector<std::string> kExampleNames = {
    "ABERNATHY, RUTH", "BRANDT, OSCAR",  "CALLOWAY, JUNE", "DUARTE, MIGUEL",
    "EKSTROM, INGRID", "FOLEY, PATRICK", "GUPTA, ANIL",    "HALVORSEN, ELSE",
    "IBARRA, LUCIA",   "JENNINGS, CARL", "KOWALSKI, ANNA", "LINDQVIST, BO"};

PatientRecord recordOf(const std::string& file, int n) {
  return unpackRecord(reinterpret_cast<const uint8_t*>(file.data()) + (n - 1) * 128);
}

std::string row(const TmuxRun& run, int r) {
  const std::vector<std::string> rows = run.rows();
  return r <= static_cast<int>(rows.size()) ? rows[r - 1] : std::string();
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// From the start of kelvida EXAMPLE to the main menu, `selection` typed at
// the patient list (empty: all patients).
void toMainMenu(const TmuxRun& run, const std::string& selection = "") {
  ASSERT_TRUE(run.waitFor("press any key")) << run.pane();
  run.keys("Space");
  ASSERT_TRUE(run.waitFor("SELECT PATIENT NUMBERS")) << run.pane();
  if (!selection.empty()) run.type(selection);
  run.keys("Enter");
  ASSERT_TRUE(run.waitFor("SELECTION =")) << run.pane();
}

// The spool files of the print jobs, by name, and what each holds.
class Spool {
 public:
  explicit Spool(const TmuxRun& run) : run_(run) {}
  // The job just ended: row 25 names its file, the one new file in the
  // spool folder. Its contents, or empty (with a failure) when that fails.
  std::string newJob() {
    EXPECT_TRUE(run_.waitFor("PRINT JOB WENT TO ")) << run_.pane();
    std::vector<std::string> fresh;
    for (const auto& e : std::filesystem::directory_iterator(run_.dir() / "spool")) {
      const std::string name = e.path().filename().string();
      if (seen_.insert(name).second) fresh.push_back(name);
    }
    if (fresh.size() != 1) {
      ADD_FAILURE() << fresh.size() << " new spool files\n" << run_.pane();
      return "";
    }
    // Row 25 names it (a long folder is shortened in front).
    const std::string said = row(run_, 25);
    EXPECT_EQ(said.rfind("PRINT JOB WENT TO ", 0), 0u) << run_.pane();
    EXPECT_TRUE(said.size() > fresh[0].size() &&
                said.compare(said.size() - fresh[0].size(), fresh[0].size(), fresh[0]) == 0)
        << said << "\n"
        << fresh[0];
    last_name_ = fresh[0];
    return fileText(run_.dir() / "spool" / fresh[0]);
  }
  // The name of the job newJob read last.
  const std::string& lastName() const { return last_name_; }
  // True when that name ends in `tail`: what the job holds and from where.
  bool lastNameEnds(const std::string& tail) const {
    return last_name_.size() > tail.size() &&
           last_name_.compare(last_name_.size() - tail.size(), tail.size(), tail) == 0;
  }

 private:
  std::string last_name_;
  const TmuxRun& run_;
  std::set<std::string> seen_;
};

// A new file from main-menu key 1, the worked example study typed in, the
// patient list and the main menu; then through the utilities and back,
// which reopens the file the user named, not the example file.
TEST(TmuxJourney, EnterAStudyInANewFileAndReopenItAfterTheUtilities) {
  KV_NEED_TMUX();
  TmuxRun run(kKelvida, 80, 25);
  ASSERT_TRUE(run.waitFor("press any key")) << run.pane();
  run.keys("Space");
  ASSERT_TRUE(run.waitFor("SELECTION =")) << run.pane();
  EXPECT_NE(row(run, 10).find(" none  "), std::string::npos) << run.pane();
  run.keys("1");
  ASSERT_TRUE(run.waitFor("NAME OF NEW FILE")) << run.pane();
  run.type("WORKED\r");
  ASSERT_TRUE(run.waitFor("ENTER PATIENT NAME")) << run.pane();
  EXPECT_NE(run.pane().find("file WORKED.BAB"), std::string::npos) << run.pane();
  // Name, unit, date, dialyzer not listed (0) named TESTDLZ with KD 200,
  // the default flows and times, then BUN 80/30/75 and weights 72/70/72.
  run.type("DOE, JOHN\r123\r01/15/24\r\r0\rTESTDLZ\r200\r\r\r\r\r\r\r\r\r");
  run.type("80\r30\r75\r72\r70\r\r\r");
  ASSERT_TRUE(run.waitFor("ANOTHER PATIENT? (Y/N) N")) << run.pane();
  EXPECT_NE(run.pane().find("PRE-1ST DIALYSIS BUN (mg/dl):                     80"),
            std::string::npos)
      << run.pane();
  run.keys("N");
  ASSERT_TRUE(run.waitFor("PATIENTS IN CURRENTLY OPEN FILE: WORKED.BAB")) << run.pane();
  EXPECT_EQ(row(run, 3), "    1     DOE, JOHN") << run.pane();
  run.keys("Enter");
  ASSERT_TRUE(run.waitFor("SELECTION =")) << run.pane();
  EXPECT_NE(row(run, 10).find(" WORKED.BAB "), std::string::npos) << run.pane();

  const std::string file = fileText(run.dir() / "WORKED.BAB");
  ASSERT_EQ(file.size(), 128u);
  const PatientRecord r = recordOf(file, 1);
  EXPECT_EQ(r.name, "DOE, JOHN        ");
  EXPECT_EQ(r.bun2, 0.30f);
  EXPECT_EQ(r.wt2, 70.0f);
  EXPECT_NEAR(r.vd, 41870, 50);
  EXPECT_NEAR(r.g, 7.71, 0.01);
  EXPECT_EQ(r.t_trgt, 248);

  run.keys("9");
  ASSERT_TRUE(run.waitFor("U)  GO TO KELVIDA PROGRAM")) << run.pane();
  ASSERT_TRUE(run.waitFor("SELECTION =")) << run.pane();
  run.keys("U Enter");
  ASSERT_TRUE(run.waitFor("press any key")) << run.pane();
  run.keys("Space");
  ASSERT_TRUE(run.waitFor("PATIENTS IN CURRENTLY OPEN FILE: WORKED.BAB")) << run.pane();
  EXPECT_EQ(row(run, 3), "    1     DOE, JOHN") << run.pane();
  run.keys("Enter");
  ASSERT_TRUE(run.waitFor("SELECTION =")) << run.pane();
  run.keys("q");
  EXPECT_TRUE(run.waitFor("KELVIDA SESSION ENDED")) << run.pane();
  EXPECT_TRUE(test::terminalRestored(run));
  EXPECT_EQ(fileText(run.dir() / "WORKED.BAB"), file);
}

// A name typed in lower case with letters beyond ASCII, as a UTF-8
// terminal sends them: shown and listed in capitals, stored as the PC codes
// of the capitals (Ü 154, Ö 153) and printed as those bytes.
TEST(TmuxJourney, NameWithAccentsIsShownStoredAndPrinted) {
  KV_NEED_TMUX();
  TmuxRun run(kKelvida, 80, 25, {"--print-to", "raw"});
  ASSERT_TRUE(run.waitFor("press any key")) << run.pane();
  run.keys("Space");
  ASSERT_TRUE(run.waitFor("SELECTION =")) << run.pane();
  run.keys("1");
  ASSERT_TRUE(run.waitFor("NAME OF NEW FILE")) << run.pane();
  run.type("ACCENT\r");
  ASSERT_TRUE(run.waitFor("ENTER PATIENT NAME")) << run.pane();
  run.type("müller, jörg");
  ASSERT_TRUE(run.waitFor("(LAST, FIRST):                 MÜLLER, JÖRG")) << run.pane();
  run.type("\r123\r01/15/24\r\r0\rTESTDLZ\r200\r\r\r\r\r\r\r\r\r80\r30\r75\r72\r70\r\r\r");
  ASSERT_TRUE(run.waitFor("ANOTHER PATIENT? (Y/N) N")) << run.pane();
  run.keys("N");
  ASSERT_TRUE(run.waitFor("PATIENTS IN CURRENTLY OPEN FILE: ACCENT.BAB")) << run.pane();
  EXPECT_EQ(row(run, 3), "    1     MÜLLER, JÖRG") << run.pane();
  EXPECT_EQ(recordOf(fileText(run.dir() / "ACCENT.BAB"), 1).name, "M\x9ALLER, J\x99RG     ");

  Spool spool(run);
  run.keys("Enter");
  ASSERT_TRUE(run.waitFor("SELECTION =")) << run.pane();
  run.keys("8");
  ASSERT_TRUE(run.waitFor("PATIENT REPORTS MENU")) << run.pane();
  run.keys("3");
  ASSERT_TRUE(run.waitFor("PREPARE PRINTER FOR LISTING")) << run.pane();
  run.keys("Space");
  EXPECT_NE(spool.newJob().find("M\x9ALLER, J\x99RG"), std::string::npos);
  run.keys("Enter");
  ASSERT_TRUE(run.waitFor(kMainMenu)) << run.pane();
  run.keys("q");
  EXPECT_TRUE(run.waitFor("KELVIDA SESSION ENDED")) << run.pane();
}

// Four dialyses a week instead of three, F10 while the field is still being
// edited: a shorter time and a lower pre-dialysis BUN are predicted. Paging
// away and back shows the stored prescription; the file is never written.
TEST(TmuxJourney, PrescriptionPredictsAndLeavesTheFileAsItWas) {
  KV_NEED_TMUX();
  TmuxRun run(kKelvida, 80, 25, {"EXAMPLE"});
  const std::string original = fileText(run.dir() / "EXAMPLE.BAB");
  ASSERT_NO_FATAL_FAILURE(toMainMenu(run));
  run.keys("6");
  ASSERT_TRUE(run.waitFor("PRESCRIPTION VARIABLES FOR PT #  1")) << run.pane();
  EXPECT_EQ(row(run, 3), "ABERNATHY, RUTH") << run.pane();
  const std::string stored_time = row(run, 18), stored_bun = row(run, 19);
  EXPECT_EQ(stored_time, "    PREDICTED TIME ON DIALYSIS:    3.9      hrs") << run.pane();
  run.keys("Down Down Down C-y 4");
  ASSERT_TRUE(run.waitFor("NUMBER OF DIALYSES/WK:         4")) << run.pane();
  run.keys("F10");
  ASSERT_TRUE(run.waitFor("PREDICTED TIME ON DIALYSIS:    2.9 ")) << run.pane();
  EXPECT_EQ(row(run, 19), "    AVERAGE PRE-DIALYSIS BUN:      76       mg/dl") << run.pane();
  EXPECT_EQ(row(run, 12), "    NUMBER OF DIALYSES/WK:         4") << "the edit went on\n"
                                                                  << run.pane();

  run.keys("PgDn");
  ASSERT_TRUE(run.waitFor("PRESCRIPTION VARIABLES FOR PT #  2")) << run.pane();
  run.keys("PgUp");
  ASSERT_TRUE(run.waitFor("PRESCRIPTION VARIABLES FOR PT #  1")) << run.pane();
  EXPECT_EQ(row(run, 12), "    NUMBER OF DIALYSES/WK:         3") << run.pane();
  EXPECT_EQ(row(run, 18), stored_time) << run.pane();
  EXPECT_EQ(row(run, 19), stored_bun) << run.pane();
  run.keys("Escape");
  ASSERT_TRUE(run.waitFor(kMainMenu)) << run.pane();
  EXPECT_EQ(fileText(run.dir() / "EXAMPLE.BAB"), original);
}

// Every printed report of the reports menu, each a spool file of its own
// that holds the report for the selected patients.
TEST(TmuxJourney, EveryReportGoesToASpoolFileOfItsOwn) {
  KV_NEED_TMUX();
  TmuxRun run(kKelvida, 80, 25, {"EXAMPLE", "--print-to", "raw"});
  ASSERT_NO_FATAL_FAILURE(toMainMenu(run));
  Spool spool(run);
  run.keys("8");
  ASSERT_TRUE(run.waitFor("PATIENT REPORTS MENU")) << run.pane();

  run.keys("1");
  ASSERT_TRUE(run.waitFor("HARDCOPY? (Y/N) N")) << run.pane();
  EXPECT_NE(run.pane().find("KELVIDA - SHORT REPORT"), std::string::npos) << run.pane();
  run.keys("Y");
  const std::string short_report = spool.newJob();
  EXPECT_NE(short_report.find("KELVIDA - SHORT REPORT"), std::string::npos) << short_report;
  EXPECT_TRUE(spool.lastNameEnds("-001-SHORT-EXAMPLE.PRN")) << spool.lastName();

  run.keys("2");
  ASSERT_TRUE(run.waitFor("ENTER TITLE OF REPORT:")) << run.pane();
  run.type("WARD 7\r");
  const std::string complete = spool.newJob();
  EXPECT_NE(complete.find("WARD 7"), std::string::npos) << complete;
  EXPECT_NE(complete.find("MEAN VALUES"), std::string::npos) << complete;
  EXPECT_TRUE(spool.lastNameEnds("-COMPLETE-EXAMPLE.PRN")) << spool.lastName();

  run.keys("3");
  ASSERT_TRUE(run.waitFor("PREPARE PRINTER FOR LISTING")) << run.pane();
  run.keys("Enter");
  // After the first page: go on, without stopping after each page.
  ASSERT_TRUE(run.waitFor("ANOTHER REPORT (Y/N) Y")) << run.pane();
  run.keys("Y");
  ASSERT_TRUE(run.waitFor("STOP AFTER EACH REPORT? (Y/N) Y")) << run.pane();
  run.keys("N");
  const std::string individual = spool.newJob();
  EXPECT_EQ(count(individual, "KELVIDA ANALYSIS"), kExampleNames.size()) << individual;
  EXPECT_TRUE(spool.lastNameEnds("-INDIVIDUAL-EXAMPLE.PRN")) << spool.lastName();

  run.keys("6");
  ASSERT_TRUE(run.waitFor("PREPARE PRINTER FOR LISTING")) << run.pane();
  run.keys("Enter");
  ASSERT_TRUE(run.waitFor("WOULD YOU LIKE ENTRY SHEET #2? (Y/N) Y")) << run.pane();
  run.keys("Y");
  const std::string sheets = spool.newJob();
  EXPECT_NE(sheets.find("ENTRY SHEET #1"), std::string::npos) << sheets;
  EXPECT_NE(sheets.find("ENTRY SHEET #2"), std::string::npos) << sheets;
  EXPECT_TRUE(spool.lastNameEnds("-SHEETS-EXAMPLE.PRN")) << spool.lastName();

  for (const std::string& name : kExampleNames) {
    EXPECT_NE(short_report.find(name), std::string::npos) << name;
    EXPECT_NE(complete.find(name), std::string::npos) << name;
    EXPECT_NE(individual.find(name), std::string::npos) << name;
    EXPECT_NE(sheets.find(name), std::string::npos) << name;
  }
  // The summary-file printouts: TmuxJourney.PrepareTheSummaryTwice.
  run.keys("Enter");
  ASSERT_TRUE(run.waitFor(kMainMenu)) << run.pane();
}

// Patients 3 and 1 selected, in that order, exported: the header rows and
// one row of 29 items per selected patient, in selection order.
TEST(TmuxJourney, ExportWritesTheSelectedPatientsInSelectionOrder) {
  KV_NEED_TMUX();
  TmuxRun run(kKelvida, 80, 25, {"EXAMPLE"});
  const std::string original = fileText(run.dir() / "EXAMPLE.BAB");
  ASSERT_NO_FATAL_FAILURE(toMainMenu(run, "3,1"));
  run.keys("8");
  ASSERT_TRUE(run.waitFor("PATIENT REPORTS MENU")) << run.pane();
  run.keys("7");
  ASSERT_TRUE(run.waitFor("DO YOU WISH TO GENERATE AN ASCII FILE FROM EXAMPLE.BAB? (Y/N) N"))
      << run.pane();
  run.keys("Y");
  ASSERT_TRUE(run.waitFor("PRESS ANY KEY FOR MAIN MENU")) << run.pane();
  EXPECT_EQ(row(run, 8), " 2  OF  12  PATIENT RECORDS WRITTEN TO ASCII FILE EXAMPLE.ASC")
      << run.pane();

  std::vector<std::string> lines;
  std::istringstream in(fileText(run.dir() / "EXAMPLE.ASC"));
  for (std::string line; std::getline(in, line);) {
    EXPECT_EQ(line.back(), '\r') << "row " << lines.size() + 1 << " ends in CR LF";
    line.pop_back();
    lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].rfind("\"Name\",\"Unitno\",\"Date\",\"Dialyzer\",\"#/wk\",", 0), 0u)
      << lines[0];
  EXPECT_EQ(lines[2], "\"\"");
  EXPECT_EQ(lines[3].rfind("\"CALLOWAY, JUNE   \",\"108412  \",\"03/05/91\",", 0), 0u) << lines[3];
  EXPECT_EQ(lines[4].rfind("\"ABERNATHY, RUTH  \",\"104233  \",\"03/04/91\",", 0), 0u) << lines[4];
  for (size_t i : {0u, 1u, 3u, 4u}) {
    size_t commas = 0;
    bool quoted = false;
    for (char ch : lines[i]) {
      if (ch == '"') quoted = !quoted;
      if (ch == ',' && !quoted) ++commas;
    }
    EXPECT_EQ(commas, 28u) << "29 items in row " << i + 1 << ": " << lines[i];
  }
  run.keys("Space");
  ASSERT_TRUE(run.waitFor("PATIENT REPORTS MENU")) << run.pane();
  EXPECT_EQ(fileText(run.dir() / "EXAMPLE.BAB"), original);
}

// The mean and SD summary prepared twice with updates on: the first run
// starts an individual file per patient with the study, the second finds
// the study there already and appends nothing; both summary files hold
// the same records. Each hardcopy and the old-summary printout go to the
// spool.
TEST(TmuxJourney, PrepareTheSummaryTwiceAppendsEachStudyOnce) {
  KV_NEED_TMUX();
  TmuxRun run(kKelvida, 80, 25, {"EXAMPLE", "--print-to", "raw"});
  const std::string original = fileText(run.dir() / "EXAMPLE.BAB");
  ASSERT_NO_FATAL_FAILURE(toMainMenu(run));
  Spool spool(run);
  run.keys("8");
  ASSERT_TRUE(run.waitFor("PATIENT REPORTS MENU")) << run.pane();

  std::string first_summary;
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    run.keys("4");
    ASSERT_TRUE(run.waitFor("ENTER MAXIMUM NUMBER OF RECORDS")) << run.pane();
    run.keys("3");
    ASSERT_TRUE(run.waitFor("ENTER NEW SUMMARY FILE")) << run.pane();
    run.type("WARD\r");
    if (pass == 2) {
      ASSERT_TRUE(run.waitFor("FILE EXISTS; type 'O' to overwrite")) << run.pane();
      run.keys("O");
    }
    ASSERT_TRUE(run.waitFor("UPDATE EACH PATIENT FILE? (Y/N) N")) << run.pane();
    run.keys("Y");
    ASSERT_TRUE(run.waitFor("REPLACE ESTIMATED VD WITH AVERAGE OF VD'S? (Y/N) N")) << run.pane();
    run.keys("N");
    ASSERT_TRUE(run.waitFor("WOULD YOU LIKE A HARDCOPY OF THE SUMMARY FILE? (Y/N) N"))
        << run.pane();
    const std::string outcome =
        pass == 1 ? "LINDQVIST, BO     new file" : "LINDQVIST, BO     no new update";
    EXPECT_NE(run.pane().find(outcome), std::string::npos) << run.pane();
    run.keys("Y");
    const std::string printout = spool.newJob();
    EXPECT_NE(printout.find("MEANS & SD"), std::string::npos) << printout;
    for (const std::string& name : kExampleNames)
      EXPECT_NE(printout.find(name), std::string::npos) << name;

    // Each individual file holds its patient's study once.
    const std::pair<const char*, int> individual_files[] = {
        {"ABERNATH", 1}, {"HALVORSE", 8}, {"LINDQVIS", 12}};
    for (const auto& [base, record] : individual_files) {
      const std::string individual = fileText(run.dir() / (std::string(base) + ".BAB"));
      ASSERT_EQ(individual.size(), 128u) << base;
      EXPECT_EQ(individual.substr(0, 119), original.substr((record - 1) * 128, 119)) << base;
    }
    const std::string summary = fileText(run.dir() / "WARD.SUM");
    ASSERT_EQ(summary.size(), kExampleNames.size() * 2 * 128);
    if (pass == 1) first_summary = summary;
    EXPECT_EQ(summary, first_summary);
  }

  run.keys("5");
  ASSERT_TRUE(run.waitFor("ENTER ABOVE SUMMARY FILE")) << run.pane();
  run.type("WARD\r");
  const std::string old_printout = spool.newJob();
  EXPECT_NE(old_printout.find("MEAN CENTER VALUES"), std::string::npos) << old_printout;
  EXPECT_EQ(fileText(run.dir() / "EXAMPLE.BAB"), original);
}

// The terminal made smaller than 80x25 in the middle of an edit, a key typed
// meanwhile, then made whole again: the form comes back as it was, the key
// was dropped, and the edit goes on where it was and is written on leaving.
TEST(TmuxJourney, ResizeBelow80x25MidEditAndBack) {
  KV_NEED_TMUX();
  TmuxRun run(kKelvida, 80, 25, {"EXAMPLE"});
  ASSERT_NO_FATAL_FAILURE(toMainMenu(run));
  run.keys("5");
  ASSERT_TRUE(run.waitFor("VIEW/CHANGE DATA FOR PT #  1")) << run.pane();
  for (int i = 0; i < 12; ++i) run.keys("Down");
  run.keys("C-y");
  run.type("7");
  ASSERT_TRUE(run.waitFor("WEIGHT BEFORE 1ST DIALYSIS:        7 ")) << run.pane();
  const std::vector<std::string> form = run.rows();

  run.resize(79, 24);
  ASSERT_TRUE(run.waitFor("Please enlarge the terminal to 80x25")) << run.pane();
  run.type("5");
  run.resize(80, 25);
  ASSERT_TRUE(run.waitFor("VIEW/CHANGE DATA FOR PT #  1")) << run.pane();
  EXPECT_EQ(run.rows(), form) << run.pane();
  run.type("3");
  ASSERT_TRUE(run.waitFor("WEIGHT BEFORE 1ST DIALYSIS:        73 ")) << run.pane();
  run.keys("Escape");
  ASSERT_TRUE(run.waitFor(kMainMenu)) << run.pane();
  EXPECT_EQ(recordOf(fileText(run.dir() / "EXAMPLE.BAB"), 1).wt1, 73.0f);
}

}  // namespace
}  // namespace kv
