// kelvida --history: every patient of the files named as one PDF, read back
// with poppler, or as CSV read by Python's csv module; the exit status and
// the lines that name each trouble; nothing written into a patient file.
#include "kelvida/headless/history_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "kelvida/reports/history_studies.h"
#include "kelvida/reports/patient_history.h"
#include "platform/options.h"
#include "print/pdf_check.h"
#include "print/printed_pages.h"
#include "support/test_env.h"

namespace kv::test {
namespace {

// Splits at white space and rejoins with single blanks, dropping those at either end, so the
// column padding of pdftotext and that of the plain text no longer matter: "12/05/26    3 "
// becomes "12/05/26 3".
std::string squeezed(const std::string& s) {
  std::istringstream in(s);
  std::string word, out;
  while (in >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

// Blank lines stay in the result as empty strings; isRow turns them away by their length.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(squeezed(line));
  return out;
}

// A table row: a study date, then the dialyses a week (the charts' date
// labels are dates side by side).
bool isRow(const std::string& s) {
  // The length is tested first, so the indexes up to 9 exist. In "11/05/26 12/05/26" the next
  // slash from index 9 on is at 11, which is not beyond 11, so the label line fails. A row without
  // a further slash gives npos, the largest value, and passes.
  return s.size() >= 11 && s[2] == '/' && s[5] == '/' && s[8] == ' ' && s[9] != '/' &&
         s.find('/', 9) > 11;
}

struct HistoryCommandTest : ::testing::Test {
  TestEnv env;
  // Both streams keep growing over the calls of history() within one test, so a test that compares
  // them after a second call has to empty them first.
  std::ostringstream out, err;

  void SetUp() override {
    // Twelve studies here and three in DEC.BAB, one of them in both files: 12 + 3 - 1 = 14 studies
    // of 3 patients.
    env.dir.write("SMITH.BAB", historyFile(1, 12));
    // A month's file: SMITH's December study again, JONES and ADAMS.
    env.dir.write("DEC.BAB", recordBytes(historyStudy(12)) +
                                 recordBytes(historyStudy(12, "JONES, ANN", "U7")) +
                                 recordBytes(historyStudy(11, "ADAMS, BO", "U2")));
  }
  int history(std::vector<std::string> args) {
    args.insert(args.begin(), "--history");
    const CommandLine line = parseCommandLine(args, true);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function returning int. After a fault the command therefore still runs.
    EXPECT_EQ(line.fault, "");
    return runHistoryCommand(line, DriveMap(env.dir.path()), PaperSize::A4, out, err);
  }
  std::string pdfText(const std::string& name) {
    // -layout keeps the cells of a table row on one line, which isRow relies on. Each call
    // overwrites out.txt.
    const std::string cmd = "pdftotext -layout '" + (env.dir.path() / name).string() + "' '" +
                            (env.dir.path() / "out.txt").string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return env.dir.read("out.txt");
  }
};

TEST_F(HistoryCommandTest, OnePdfWithAPageForEachPatientByNameAndEveryRowOfItsTable) {
  // SMITH is given without its extension and before DEC.BAB, so the page order checked below
  // cannot come from the order of the arguments.
  ASSERT_EQ(history({"SMITH", "DEC.BAB"}), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(out.str(), "3 patients, 14 studies written to HISTORY.PDF\n");
  const std::filesystem::path pdf = env.dir.path() / "HISTORY.PDF";
  EXPECT_EQ(pdfPageCount(pdf), 3);
  EXPECT_EQ(renderedImages(pdf, env.dir.path() / "png"), 3);

  // The rows the pages must hold, in the order of the pages.
  auto historyOf = [](const std::vector<PatientRecord>& studies) {
    PatientHistory h;
    for (const PatientRecord& r : studies) addStudy(h, r, SamplingOrder::kPrePostPre);
    return h;
  };
  std::vector<PatientRecord> smith;
  for (int i = 1; i <= 12; ++i) smith.push_back(historyStudy(i));
  std::vector<std::string> expected;
  // The same printout as plain text gives the expected rows, so the test compares what reaches the
  // PDF with what the printout holds. The histories are passed by patient name because the rows
  // are compared in sequence.
  for (const std::string& l : lines(plainText(
           historyPrintout({historyOf({historyStudy(11, "ADAMS, BO", "U2")}),
                            historyOf({historyStudy(12, "JONES, ANN", "U7")}), historyOf(smith)},
                           "x", false))))
    if (isRow(l)) expected.push_back(l);
  // 1 + 1 + 12 rows. Without this check, a filter that matched nothing would leave two empty lists
  // that compare equal.
  ASSERT_EQ(expected.size(), 14u);

  std::vector<std::string> rows, patients;
  for (const std::string& l : lines(pdfText("HISTORY.PDF"))) {
    if (isRow(l)) rows.push_back(l);
    // "PATIENT: " is 9 characters long. For ADAMS, BO the blank before UNIT is at 18, so 18 - 9 =
    // 9 characters are the name.
    if (l.starts_with("PATIENT: ")) patients.push_back(l.substr(9, l.find(" UNIT") - 9));
  }
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(patients, (std::vector<std::string>{"ADAMS, BO", "JONES, ANN", "SMITH, JOHN"}));
  // The patient files are only read.
  EXPECT_EQ(env.dir.read("SMITH.BAB"), historyFile(1, 12));
}

TEST_F(HistoryCommandTest, CsvHasEveryStudyOnceWithItsPatient) {
  ASSERT_EQ(history({"--csv", "DEC.BAB", "SMITH.BAB"}), 0) << err.str();
  const std::string csv = env.dir.read("HISTORY.CSV");
  // Python's csv module, strict RFC 4180, reads name, unit and date back.
  env.dir.write(
      "read.py",
      "import csv, sys\n"
      "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8'), strict=True))\n"
      "open('cells.txt', 'w').write('\\n'.join('|'.join(r[:3]) for r in rows[1:]))\n");
  // The script writes cells.txt to the current folder, hence the cd. With strict=True malformed
  // CSV raises an error, and python3 then exits with a status other than 0.
  const std::string cmd = "cd '" + env.dir.path().string() + "' && python3 read.py HISTORY.CSV";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // Cells are joined by a bar because the names themselves hold commas. Rows are expected by name,
  // then by date, although DEC.BAB was read first.
  std::vector<std::string> expected = {"ADAMS, BO|U2|11/05/26", "JONES, ANN|U7|12/05/26"};
  for (int i = 1; i <= 12; ++i) expected.push_back("SMITH, JOHN|U123|" + monthDate(i));
  std::vector<std::string> got;
  std::istringstream in(env.dir.read("cells.txt"));
  for (std::string l; std::getline(in, l);) got.push_back(l);
  EXPECT_EQ(got, expected);
  // Checked on the raw bytes, since a CSV reader also accepts a last row without a line end.
  EXPECT_EQ(csv.substr(csv.size() - 2), "\r\n");
}

// Each trouble on a line of its own; what could be read is still written.
TEST_F(HistoryCommandTest, ExitStatusAndTheLinesThatNameEachTrouble) {
  PatientRecord undated = historyStudy(2, "BAKER, AL", "U5");
  // The form MM/DD/YY is right but the day does not exist, so a check of the form alone would let
  // it pass.
  undated.date = "02/30/26";
  // Two whole records and 77 bytes, 2 * 128 + 77 = 333, so the cut falls in record 3.
  env.dir.write("CUT.BAB", historyFile(1, 2, "BAKER, AL", "U5") + std::string(77, '\x01'));
  env.dir.write("UNDATED.BAB", recordBytes(undated));
  // Exactly one record long, so it is the content and not the length that is refused.
  env.dir.write("NOTHING.BAB", std::string(128, '\0'));
  // Status 0 goes with everything read, even if a date is only reported, 1 with a history written
  // although something was left out, 2 with nothing written.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // what stderr holds
    bool written;     // HISTORY.PDF is there afterwards
  };
  const std::vector<Case> cases = {
      {{"SMITH.BAB", "MISSING.BAB"}, 1, "kelvida: MISSING.BAB not found\n", true},
      {{"CUT"},
       1,
       "kelvida: CUT.BAB: cut inside record 3 (77 of 128 bytes); that record is left out\n",
       true},
      {{"UNDATED"},
       0,
       "kelvida: UNDATED.BAB: record 1 has a date that does not read (\"02/30/26\"); shown last, "
       "not charted\n",
       true},
      {{"NOTHING.BAB"},
       2,
       "kelvida: NOTHING.BAB: record 1 is damaged and left out\n"
       "kelvida: no study could be read; nothing written\n",
       false},
      {{"MISSING.BAB"},
       2,
       "kelvida: MISSING.BAB not found\nkelvida: no study could be read; nothing written\n",
       false},
      {{"SMITH.BAB", "--output", "OUT.BAB"},
       2,
       "kelvida: OUT.BAB: a patient file's name (.BAB or .ABA); the history is written to a file "
       "of its own "
       "and never changes a patient file\n",
       false},
      {{"SMITH.TXT", "CUT"},
       1,
       "kelvida: SMITH.TXT: a patient file ends in .BAB or .ABA\n"
       "kelvida: CUT.BAB: cut inside record 3 (77 of 128 bytes); that record is left out\n",
       true},
  };
  for (const Case& c : cases) {
    // The cases share one folder and one pair of streams. A PDF or message left by the case before
    // would make the checks of `written` and `err` meaningless.
    std::filesystem::remove(env.dir.path() / "HISTORY.PDF");
    out.str(""), err.str("");
    EXPECT_EQ(history(c.args), c.status) << c.args[0];
    EXPECT_EQ(err.str(), c.err) << c.args[0];
    EXPECT_EQ(std::filesystem::exists(env.dir.path() / "HISTORY.PDF"), c.written) << c.args[0];
  }
  // Refusing the name must not leave an empty file behind either.
  EXPECT_FALSE(std::filesystem::exists(env.dir.path() / "OUT.BAB"));
}

// The words after --history are its files; what goes with it is read by
// the option table, and anything else is a usage fault.
TEST(HistoryCommandLine, FilesOptionsAndUsageFaults) {
  // --csv takes no value, so A.BAB after it is a file. The names keep their order and are not yet
  // given an extension.
  const CommandLine line =
      parseCommandLine({"--history", "--csv", "A.BAB", "B", "C.ABA", "--output=X.CSV"}, true);
  EXPECT_EQ(line.fault, "");
  EXPECT_EQ(line.command, "--history");
  EXPECT_EQ(line.names, (std::vector<std::string>{"A.BAB", "B", "C.ABA"}));
  EXPECT_TRUE(line.has("--csv"));
  EXPECT_EQ(line.value("--output"), "X.CSV");
  struct Case {
    std::vector<std::string> words;
    std::string fault;
  };
  for (const Case& c : std::vector<Case>{
           {{"--history=A.BAB"}, "--history takes no value"},
           {{"--history", "A.BAB", "--bogus"}, "unexpected argument '--bogus'"},
           {{"--history", "A.BAB", "--output"}, "option --output needs a value"},
           {{"--csv", "A.BAB"}, "--csv goes only with --history"},
           {{"--history", "A.BAB", "--recalculate", "B.BAB"},
            "--history and --recalculate do not go together"},
       })
    EXPECT_EQ(parseCommandLine(c.words, true).fault, c.fault) << c.words[0];
  std::ostringstream out, err;
  // A command line without files parses; it is the command that reports the lack, with status 2.
  EXPECT_EQ(runHistoryCommand(parseCommandLine({"--history", "--csv"}, true), DriveMap("."),
                              PaperSize::A4, out, err),
            2);
  EXPECT_EQ(err.str(), "kelvida: --history needs a patient file; try --help\n");
}

TEST_F(HistoryCommandTest, TheDefaultNameIsNeverTakenThroughALink) {
  env.dir.write("KEEP.TXT", "precious");
  // Writing through this link would overwrite KEEP.TXT, so its text and the link itself are both
  // checked after the refusal.
  std::filesystem::create_symlink(env.dir.path() / "KEEP.TXT", env.dir.path() / "HISTORY.PDF");
  EXPECT_EQ(history({"SMITH.BAB"}), 2);
  EXPECT_EQ(err.str(),
            "kelvida: HISTORY.PDF is no plain file (a link, FIFO, device or folder); not replaced "
            "(name the output with --output)\n");
  EXPECT_EQ(env.dir.read("KEEP.TXT"), "precious");
  EXPECT_TRUE(std::filesystem::is_symlink(env.dir.path() / "HISTORY.PDF"));
  // Named by the user, the output goes where it is told, through a rename.
  EXPECT_EQ(history({"SMITH.BAB", "--output", "MINE.PDF"}), 0) << err.str();
  EXPECT_TRUE(env.dir.read("MINE.PDF").starts_with("%PDF-"));
}

}  // namespace
}  // namespace kv::test
