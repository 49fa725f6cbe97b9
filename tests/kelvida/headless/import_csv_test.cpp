// Studies from a CSV file appended to a patient file: the round trip with
// the export, every check of data entry on a row, units, the limit, and
// input that is not what it should be.
#include "kelvida/headless/import_csv.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "kelvida/headless/export_csv.h"
#include "model/dialyzer_clearance.h"
#include "platform/options.h"
#include "records/patient_record.h"
#include "records/record_fields.h"
#include "support/test_env.h"

namespace kv {
namespace {

using test::TestEnv;

struct Outcome {
  int status = -1;
  std::string out, err;
};

Outcome import(TestEnv& env, ImportCsvOptions options) {
  Outcome run;
  std::ostringstream out, err;
  run.status = importCsvIntoPatientFile(env.fs, options, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

ImportCsvOptions into(const std::string& name, std::optional<SamplingOrder> format = std::nullopt) {
  ImportCsvOptions o;
  o.input = "IN.CSV";
  o.into = name;
  o.format = format;
  return o;
}

std::vector<PatientRecord> recordsOf(const std::string& image) {
  std::vector<PatientRecord> records;
  for (size_t at = 0; at + kRecordSize <= image.size(); at += kRecordSize)
    records.push_back(unpackRecord(reinterpret_cast<const uint8_t*>(image.data()) + at));
  return records;
}

// The fields a user types, on file: Name to V-est.
constexpr size_t kInputBytes = 87;

const std::string kHeader =
    "Name,Unitno,Date,Dialyzer,QB [ml/min],QD [ml/min],T-intrvl [min],T-dial [min],Td-mean [min],"
    "#/wk,KR [ml/min],KD [ml/min],Wt-1 [kg],Wt-2 [kg],Wt-3 [kg],BUN-1 [mg/dl],BUN-2 [mg/dl],"
    "BUN-3 [mg/dl],V-est [l]";
// The worked example of the model as a laboratory would list it.
const std::vector<std::string> kWorked = {
    "\"DOE, JOHN\"", "123", "01/15/24", "TESTDLZ", "300", "500", "2640", "240", "240", "3", "0",
    "200",           "72",  "70",       "72",      "80",  "30",  "75",   "42"};

std::string joined(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) line += (i ? "," : "") + cells[i];
  return line;
}

size_t columnOf(const std::string& header) {
  std::istringstream in(kHeader);
  size_t i = 0;
  for (std::string h; std::getline(in, h, ','); ++i)
    if (h == header) return i;
  ADD_FAILURE() << "no column " << header;
  return 0;
}

std::vector<std::string> worked(const std::string& header, const std::string& cell) {
  std::vector<std::string> row = kWorked;
  row[columnOf(header)] = cell;
  return row;
}

// The example file exported, then imported into an empty file of the same
// order: the same bytes. Pre-post-pre: the whole file, results included, as
// the example's results are the model's; post-pre-post: the fields typed.
TEST(ImportCsv, AnExportImportsIntoAnEmptyFileAsTheSameRecords) {
  for (const SamplingOrder order : {SamplingOrder::kPrePostPre, SamplingOrder::kPostPrePost}) {
    TestEnv env;
    const bool ppp = order == SamplingOrder::kPrePostPre;
    const std::string original = env.dir.read("EXAMPLE.BAB");
    if (!ppp) env.dir.write("EXAMPLE.ABA", original);
    const std::string source = ppp ? "EXAMPLE.BAB" : "EXAMPLE.ABA";
    std::ostringstream out, err;
    ASSERT_EQ(exportPatientFileCsv(env.fs, {source, "IN.CSV"}, out, err), 0) << err.str();
    // V-est of 47385.996 ml needs eight digits to come back as itself.
    if (ppp) {
      EXPECT_NE(env.dir.read("IN.CSV").find(",47.385996,"), std::string::npos);
    }

    const Outcome run = import(env, into("COPY", order));
    const std::string copy = env.dir.read(ppp ? "COPY.BAB" : "COPY.ABA");
    ASSERT_EQ(copy.size(), original.size()) << run.out << run.err;
    if (ppp) {
      EXPECT_EQ(run.status, 0) << run.out << run.err;
      EXPECT_EQ(copy, original);
    }
    for (size_t at = 0; at < original.size(); at += kRecordSize)
      EXPECT_EQ(copy.substr(at, kInputBytes), original.substr(at, kInputBytes))
          << "record " << at / 128 + 1;
    EXPECT_NE(run.out.find("12 rows: 12 imported as records 1 to 12 of COPY."), std::string::npos)
        << run.out;
  }
}

struct FaultyRow {
  const char* header;  // the column changed ("" for a whole row given in `cell`)
  const char* cell;
  const char* why;  // words the report must give
};

// One fault each, on line 3 between two good rows: the report names the
// line, the column and why; the good rows are imported, the faulty one not.
TEST(ImportCsv, AFaultyRowIsNamedByLineAndColumnAndLeftOut) {
  const FaultyRow kCases[] = {
      {"Name", "\"\"", "no name"},
      {"Name", "\"DOE\x01\"", "control character U+0001"},
      {"Name", "\"\xC3\x28\"", "not UTF-8 text"},
      {"Name", "\"\xE4\xB8\xAD\"", "U+4E2D"},
      {"Date", "13/01/24", "not a date"},
      {"Date", "2024-02-30", "not a date"},
      {"Date", "01/15/2024", "not a date"},
      {"#/wk", "0", "not within 1 to 7"},
      {"#/wk", "8", "not within 1 to 7"},
      {"#/wk", "3x", "not a number"},
      {"QB [ml/min]", "40000", "whole-number field"},
      {"QD [ml/min]", "", "empty: a value is needed"},
      {"KD [ml/min]", "0", "below 1"},
      {"KR [ml/min]", "-1", "below 0"},
      {"T-dial [min]", "29", "UNACCEPTABLE TIME ON DIALYSIS"},
      {"T-dial [min]", "601", "UNACCEPTABLE TIME ON DIALYSIS"},
      {"T-dial [min]", "4:75", "not a time as h:mm"},
      {"T-intrvl [min]", "719", "UNACCEPTABLE INTER-DIALYSIS INTERVAL"},
      {"BUN-1 [mg/dl]", "0", "first BUN"},
      {"BUN-2 [mg/dl]", "3O", "not a number"},
      {"BUN-3 [mg/dl]", "", "empty"},
      {"Wt-1 [kg]", "0", "first weight"},
      {"Wt-2 [kg]", "1e39", "beyond what a record can hold"},
      {"V-est [l]", "4e36", "beyond what a record can hold"},
  };
  for (const FaultyRow& c : kCases) {
    SCOPED_TRACE(std::string(c.header) + " = " + c.cell);
    TestEnv env;
    env.dir.write("IN.CSV", kHeader + "\r\n" + joined(kWorked) + "\r\n" +
                                joined(worked(c.header, c.cell)) + "\r\n" + joined(kWorked) +
                                "\r\n");
    const Outcome run = import(env, into("WARD", SamplingOrder::kPrePostPre));
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find(std::string("line 3: column ") + c.header + ", "), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(c.why), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("3 rows: 2 imported as records 1 to 2 of WARD.BAB, 1 refused"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(env.dir.read("WARD.BAB").size(), 2 * kRecordSize);
  }
}

TEST(ImportCsv, ARowThatCannotBeReadAsCellsIsNamedByLine) {
  const std::vector<std::pair<std::string, const char*>> kCases = {
      {"\"DOE, JOHN\",123,01/15/24", "has 3 cells, the header 19"},
      {joined(kWorked) + ",1", "has 20 cells, the header 19"},
      {"\"DOE\" JOHN,123", "text after the closing quote"},
      {"DOE \"JOHN\",123", "a double quote inside a cell"},
  };
  for (const auto& [row, why] : kCases) {
    SCOPED_TRACE(row);
    TestEnv env;
    env.dir.write("IN.CSV", kHeader + "\n" + joined(kWorked) + "\n" + row + "\n");
    const Outcome run = import(env, into("WARD", SamplingOrder::kPrePostPre));
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find(std::string("line 3: ") + why), std::string::npos) << run.out;
    EXPECT_EQ(env.dir.read("WARD.BAB").size(), kRecordSize);
  }
}

// Urea in mmol/l, times as h:mm, an ISO date, V-est as a percentage: the
// same records as BUN in mg/dl, minutes, MM/DD/YY and litres.
TEST(ImportCsv, OtherUnitsGiveTheSameRecords) {
  TestEnv env;
  env.dir.write("MGDL.CSV",
                "Name,Unitno,Date,Dialyzer,QB [ml/min],QD [ml/min],T-intrvl [min],T-dial [min],"
                "Td-mean [min],#/wk,KR [ml/min],KD [ml/min],Wt-1 [kg],Wt-2 [kg],Wt-3 [kg],"
                "BUN-1 [mg/dl],BUN-2 [mg/dl],BUN-3 [mg/dl],V-est [l]\n"
                "A,1,01/15/24,X,300,500,2640,240,240,3,0,200,72,70,72,84,28,78.4,42\n"
                "B,2,12/31/99,X,300,500,2700,225,210,3,1.5,210,80.5,78,80,92.4,30.8,89.6,46.8\n");
  env.dir.write("MMOL.CSV",
                "Urea-3 [mmol/l],Urea-2 [mmol/L],urea-1 [MMOL/L],Name,Unitno,Date [ISO],Dialyzer,"
                "QB [ml/min],QD [ml/min],T-intrvl [h:mm],T-dial [min],Td-mean [h:mm],#/wk,"
                "KR [ml/min],KD [ml/min],Wt-1 [kg],Wt-2 [kg],Wt-3 [kg],V-est [%]\n"
                "28,10,30,A,1,2024-01-15,X,300,500,44:00,4:00,4:00,3,0,200,72,70,72,60\n"
                "32,11,33,B,2,1999-12-31,X,300,500,45:00,225,3:30,3,1.5,210,80.5,78,80,60\n");
  ImportCsvOptions mgdl = into("MGDL", SamplingOrder::kPrePostPre),
                   mmol = into("MMOL", SamplingOrder::kPrePostPre);
  mgdl.input = "MGDL.CSV";
  mmol.input = "MMOL.CSV";
  const Outcome a = import(env, mgdl), b = import(env, mmol);
  ASSERT_EQ(a.status, 0) << a.out << a.err;
  ASSERT_EQ(b.status, 0) << b.out << b.err;
  EXPECT_EQ(env.dir.read("MMOL.BAB"), env.dir.read("MGDL.BAB"));
  const std::vector<PatientRecord> r = recordsOf(env.dir.read("MMOL.BAB"));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].bun1, 0.84f);
  EXPECT_EQ(r[1].td_mean, 210);
  EXPECT_EQ(r[1].date, "12/31/99");
  EXPECT_EQ(r[0].v_est, 42000.0f);
}

// Without V-est the study takes data entry's 60 % of Wt-2; a dialyzer of
// the table without KD takes its clearance from the flows as data entry
// computes it (equal flows raising QD by 2 %); the TAC target and result
// columns are recalculated whatever they say.
TEST(ImportCsv, DefaultsTableDialyzersAndResultsAsDataEntryGivesThem) {
  TestEnv env;
  env.dir.write(
      "IN.CSV",
      "Name,Unitno,Date,Dialyzer,QB [ml/min],QD [ml/min],T-intrvl [min],T-dial [min],"
      "Td-mean [min],#/wk,KR [ml/min],KD [ml/min],Wt-1 [kg],Wt-2 [kg],Wt-3 [kg],"
      "BUN-1 [mg/dl],BUN-2 [mg/dl],BUN-3 [mg/dl],TAC-trgt [mg/dl],VD [l],Comment\n"
      "m\xC3\xBCller,1,01/15/24,CA-150,300,0,2640,240,240,3,0,,72,70,72,80,30,75,40,99,first\n"
      "\xC5\x81ukasz \xC3\xA0 "
      "b\xC3\xA6,2,01/15/24,CA-150,500,500,2640,240,240,3,0,,72,70,72,80,30,75,,,\n");
  const Outcome run = import(env, into("WARD", SamplingOrder::kPrePostPre));
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("column Comment ignored"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("column VD"), std::string::npos) << run.out;
  const std::vector<PatientRecord> r = recordsOf(env.dir.read("WARD.BAB"));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].name.substr(0, 6), "M\x9ALLER");  // as the keyboard types it: \u00fc as \u00dc
  EXPECT_EQ(r[1].name.substr(0, 11), "LUKASZ A B\x92");
  EXPECT_EQ(r[0].v_est, 60 * 70.0f * 10.0f);
  EXPECT_EQ(r[0].qd, 500);
  PatientRecord expected;
  expected.qb = 300;
  expected.qd = 500;
  dialyzerClearanceFromKoA(expected, 560);
  EXPECT_EQ(r[0].kd, expected.kd);
  expected.qb = expected.qd = 500;
  dialyzerClearanceFromKoA(expected, 560);
  EXPECT_EQ(r[1].qd, 510);
  EXPECT_EQ(r[1].kd, expected.kd);
  EXPECT_NE(r[0].tac_trgt, 0.40f);
  EXPECT_NE(r[0].vd, 99000.0f);
  EXPECT_NE(r[0].vd, 0.0f);
}

// The model refusing a study is no fault of the row: it is imported with
// zero results, as data entry stores it, and the line says so.
TEST(ImportCsv, AStudyTheModelRefusesIsImportedWithZeroResults) {
  TestEnv env;
  env.dir.write("IN.CSV", kHeader + "\n" + joined(worked("BUN-2 [mg/dl]", "90")) + "\n" +
                              joined(kWorked) + "\n");
  const Outcome run = import(env, into("WARD", SamplingOrder::kPrePostPre));
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_TRUE(run.out.starts_with("  1 DOE, JOHN          not calculated: ")) << run.out;
  EXPECT_NE(run.out.find("imported with zero results"), std::string::npos) << run.out;
  EXPECT_NE(
      run.out.find("2 rows: 2 imported as records 1 to 2 of WARD.BAB, 0 refused, 1 not calculated"),
      std::string::npos)
      << run.out;
  const std::vector<PatientRecord> r = recordsOf(env.dir.read("WARD.BAB"));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].bun2, 0.9f);
  EXPECT_EQ(r[0].vd, 0);
  EXPECT_EQ(r[0].t_trgt, 0);
  EXPECT_NE(r[1].vd, 0);
}

// The Sampling order column: rows of the other order are refused, and a
// new file without --format takes the order of its first row.
TEST(ImportCsv, TheSamplingOrderColumnMustMatchTheFile) {
  TestEnv env;
  const std::string header = kHeader + ",Sampling order";
  env.dir.write("IN.CSV", header + "\n" + joined(kWorked) + ",post-pre-post\n" + joined(kWorked) +
                              ",pre-post-pre\n" + joined(kWorked) + ",\n");
  Outcome run = import(env, into("NEW"));
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(
      run.out.find(
          "line 3: column Sampling order, \"pre-post-pre\": the patient file is post-pre-post"),
      std::string::npos)
      << run.out;
  EXPECT_EQ(env.dir.read("NEW.ABA").size(), 2 * kRecordSize);

  run = import(env, into("NEW", SamplingOrder::kPrePostPre));
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("NEW.ABA is a post-pre-post file, not pre-post-pre"), std::string::npos)
      << run.err;

  env.dir.write("IN.CSV", kHeader + "\n" + joined(worked("#/wk", "0")) + "\n");
  run = import(env, into("OTHER", SamplingOrder::kPrePostPre));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("nothing written: no row to import"), std::string::npos) << run.out;
  EXPECT_FALSE(env.fs.exists("OTHER.BAB"));

  env.dir.write("IN.CSV", kHeader + "\n" + joined(kWorked) + "\n");
  run = import(env, into("OTHER"));
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("a new file needs --format"), std::string::npos) << run.err;
  EXPECT_FALSE(env.fs.exists("OTHER.BAB") || env.fs.exists("OTHER.ABA"));
}

// The file never holds more than 150 studies: an import that would pass the
// limit writes nothing.
TEST(ImportCsv, TheLimitOf150StudiesIsNeverPassed) {
  TestEnv env;
  std::string rows;
  for (int i = 0; i < 3; ++i) rows += joined(kWorked) + "\n";
  env.dir.write("IN.CSV", kHeader + "\n" + rows);
  const std::string one = env.dir.read("EXAMPLE.BAB").substr(0, kRecordSize);
  std::string full;
  for (int i = 0; i < 148; ++i) full += one;
  env.dir.write("FULL.BAB", full);
  Outcome run = import(env, into("FULL"));
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("FULL.BAB holds 148 studies and 3 more would pass the limit of 150"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(env.dir.read("FULL.BAB"), full);

  env.dir.write("IN.CSV", kHeader + "\n" + joined(kWorked) + "\n" + joined(kWorked) + "\n");
  run = import(env, into("FULL"));
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("imported as records 149 to 150 of FULL.BAB"), std::string::npos)
      << run.out;
  EXPECT_EQ(env.dir.read("FULL.BAB").size(), 150 * kRecordSize);
}

// --all-or-nothing: one refused row and nothing is written; --dry-run
// writes nothing either. Both report every row as without them.
TEST(ImportCsv, AllOrNothingAndDryRunWriteNothing) {
  TestEnv env;
  const std::string before = env.dir.read("EXAMPLE.BAB");
  env.dir.write("IN.CSV",
                kHeader + "\n" + joined(kWorked) + "\n" + joined(worked("#/wk", "9")) + "\n");
  ImportCsvOptions options = into("EXAMPLE");
  options.all_or_nothing = true;
  Outcome run = import(env, options);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find(" 13 DOE, JOHN"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("nothing written: 1 refused and --all-or-nothing"), std::string::npos)
      << run.out;
  EXPECT_EQ(env.dir.read("EXAMPLE.BAB"), before);

  env.dir.write("IN.CSV", kHeader + "\n" + joined(kWorked) + "\n");
  options = into("EXAMPLE");
  options.dry_run = true;
  run = import(env, options);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("dry run: nothing written"), std::string::npos) << run.out;
  EXPECT_EQ(env.dir.read("EXAMPLE.BAB"), before);
}

// RFC 4180 as spreadsheets write it: a byte order mark, CR LF, quoted cells
// holding commas, quotes and line ends, empty lines; the line named is the
// one the row starts on.
TEST(ImportCsv, QuotingLineEndsAndEmptyLinesAreRead) {
  TestEnv env;
  std::vector<std::string> quoted = worked("Name", "\"O\"\"BRIEN, PAT\"");
  quoted.push_back("\"two\r\nlines, \"\"quoted\"\"\"");
  env.dir.write("IN.CSV", "\xEF\xBB\xBF" + kHeader + ",Comment\r\n\r\n" + joined(quoted) +
                              "\r\n\n" + joined(worked("#/wk", "0")) + ",\r\n" + joined(kWorked) +
                              ",last");
  const Outcome run = import(env, into("WARD", SamplingOrder::kPrePostPre));
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("line 6: column #/wk"), std::string::npos) << run.out;
  const std::vector<PatientRecord> r = recordsOf(env.dir.read("WARD.BAB"));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].name, "O\"BRIEN, PAT     ");
  EXPECT_EQ(r[1].name, "DOE, JOHN        ");
}

struct BadInput {
  const char* what;
  std::string csv;
  const char* why;  // words of the one line on err
};

// Input that holds no studies to import ends in one clear line, exit 2, and
// the patient file as it was.
TEST(ImportCsv, InputWithoutStudiesEndsInOneLineAndTheFileUnchanged) {
  std::mt19937 random(26);
  std::string noise(10 << 20, '\0'), small_noise(1 << 20, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  for (char& c : small_noise) c = static_cast<char>(random() % 95 + 32);
  std::replace(small_noise.begin(), small_noise.end(), '"', '\'');
  const std::vector<BadInput> kCases = {
      {"empty", "", "no header row"},
      {"only empty lines", "\r\n\n\r\n", "no header row"},
      {"header only", kHeader + "\r\n", "no rows of studies"},
      {"unknown unit", "Name,BUN-1 [mmol/l]\n",
       "column 2, BUN-1 [mmol/l]: the unit mmol/l is not known; give it as BUN-1 [mg/dl] or Urea-1 "
       "[mmol/l]"},
      {"unit missing", "Name,Wt-1\n", "column 2, Wt-1: no unit"},
      {"required missing", "Name,Unitno\nA,1\n", "no column for #/wk, QB [ml/min]"},
      {"twice", kHeader + ",Urea-1 [mmol/l]\n", "columns 16 and 20 both give BUN-1"},
      {"unending quote", kHeader + "\n" + joined(kWorked) + "\n\"DOE,1\n",
       "line 3: a quoted cell opened here never ends; nothing imported"},
      {"10 MB of noise", noise, "larger than 8 MB"},
      {"1 MB of noise", small_noise, "no column for"},
  };
  for (const BadInput& c : kCases) {
    SCOPED_TRACE(c.what);
    TestEnv env;
    const std::string before = env.dir.read("EXAMPLE.BAB");
    env.dir.write("IN.CSV", c.csv);
    const Outcome run = import(env, into("EXAMPLE"));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(env.dir.read("EXAMPLE.BAB"), before);
  }
}

// The target is the CSV itself, or a file another program holds open.
TEST(ImportCsv, ATargetThatMustNotBeWrittenIsRefused) {
  TestEnv env;
  env.dir.write("IN.BAB", kHeader + "\n" + joined(kWorked) + "\n");
  ImportCsvOptions options = into("IN.BAB");
  options.input = "IN.BAB";
  Outcome run = import(env, options);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("the CSV file itself"), std::string::npos) << run.err;
  options.input = (env.dir.path() / "IN.BAB").string();
  run = import(env, options);
  EXPECT_NE(run.err.find("the CSV file itself"), std::string::npos) << run.err;

  const std::string before = env.dir.read("EXAMPLE.BAB");
  env.dir.write("IN.CSV", kHeader + "\n" + joined(kWorked) + "\n");
  const int fd = ::open((env.dir.path() / "EXAMPLE.BAB").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);  // as a running KELVIDA holds it
  run = import(env, into("EXAMPLE"));
  ::close(fd);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("EXAMPLE.BAB is open in another KELVIDA"), std::string::npos) << run.err;
  EXPECT_EQ(env.dir.read("EXAMPLE.BAB"), before);
}

TEST(ImportCsv, AWrongCommandLineIsOneLine) {
  const std::vector<std::pair<std::vector<std::string>, const char*>> kLines = {
      {{"--import-csv", "IN.CSV"}, "--import-csv needs --into NAME"},
      {{"--import-csv", "IN.CSV", "--into", "W", "--format", "pre-pre"},
       "--format is pre-post-pre or post-pre-post, not 'pre-pre'"},
  };
  for (const auto& [words, why] : kLines) {
    const CommandLine line = parseCommandLine(words, true);
    ASSERT_EQ(line.fault, "");
    std::ostringstream out, err;
    EXPECT_EQ(runImportCsvCommand(line, DriveMap(), out, err), 2);
    EXPECT_NE(err.str().find(why), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << err.str();
  }
  EXPECT_EQ(parseCommandLine({"--import-csv", "IN", "--into", "W", "--derive-targets"}, true).fault,
            "--derive-targets goes only with --recalculate");
}

}  // namespace
}  // namespace kv
