// The CSV export of a patient file, read back by a CSV reader that is not ours.
#include "kelvida/headless/export_csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "kelvida/reports/studies_csv.h"
#include "model/kinetic_model.h"
#include "records/patient_record.h"
#include "support/test_env.h"
#include "support/worked_example.h"

namespace kv {
namespace {

using test::TestEnv;

// The returned bytes serve twice: written as the input file, then compared with that file after
// the export to show it was not touched.
std::string image(const std::vector<PatientRecord>& records) {
  return test::patientFileOf(records);
}

using Rows = std::vector<std::vector<std::string>>;

// Python's csv module, strict RFC 4180 quoting, reads the file as UTF-8;
// its cells come back one to a line, rows ended by an empty marker line.
Rows readWithPython(TestEnv& env, const std::string& csv_name) {
  // Opening with newline='' leaves CR LF for the csv module to handle, and strict=True makes bad
  // quoting raise, so the script exits nonzero. Writing repr without its outer quotes turns a line
  // break inside a cell into a visible escape, so a cell can never take up two lines of cells.txt.
  env.dir.write("read.py",
                "import csv, sys\n"
                "with open(sys.argv[1], newline='', encoding='utf-8') as f, "
                "open('cells.txt', 'w', encoding='utf-8', newline='\\n') as out:\n"
                "    for row in csv.reader(f, strict=True):\n"
                "        for cell in row: out.write(repr(cell)[1:-1] + '\\n')\n"
                "        out.write('<end>\\n')\n");
  // The cd makes the bare file names in the script resolve in the test's own directory; the quotes
  // cover a path with spaces, and && stops the script from running elsewhere if the cd fails.
  const std::string cmd = "cd '" + env.dir.path().string() + "' && python3 read.py " + csv_name;
  // EXPECT, not ASSERT: the fatal form returns without a value and does not compile in a function
  // that returns one.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  // One row is open from the start and each marker opens the next. A header and three studies give
  // four markers and so five rows, the last of them empty.
  Rows rows(1);
  std::istringstream in(env.dir.read("cells.txt"));
  for (std::string cell; std::getline(in, cell);) {
    // The marker is told from data by its text alone, so no cell under test may read "<end>".
    if (cell == "<end>")
      rows.emplace_back();
    else
      rows.back().push_back(cell);
  }
  // Drops the row opened by the final marker; left in, it would make every row count one too high.
  rows.pop_back();
  return rows;
}

// Finds the column by its header, the first match winning, so the tests do not depend on column
// positions. `rows` must hold the header row and `row` must be a valid index.
std::string cell(const Rows& rows, size_t row, const std::string& header) {
  for (size_t i = 0; i < rows[0].size(); ++i)
    if (rows[0][i] == header) return i < rows[row].size() ? rows[row][i] : "<missing>";
  // A short row and an unknown column each give a text of their own instead of "", so a check for
  // an empty cell cannot pass because the cell or its column is absent.
  return "<no column " + header + ">";
}

// Results are set by hand here, not calculated, so the expected cells follow from known numbers:
// vd 41870 comes out as 41.87 under "VD [l]", and g 7.71 as "G [mg/min]".
PatientRecord workedStudy(const std::string& name, const std::string& date) {
  PatientRecord r = test::workedExample();
  r.name = name;
  r.date = date;
  r.unitno = "1001";
  r.dialyzer = "F8";
  r.vd = 41870;
  r.g = 7.71f;
  r.g_est = 7.5f;
  return r;
}

TEST(ExportCsv, StudiesReadBackWithUnitsAndEmptyCellsForUndefinedValues) {
  TestEnv env;
  // The comma and the inner quotes force the name to be quoted and its quotes doubled in the CSV,
  // which the strict reader then has to undo.
  PatientRecord uncalculated = workedStudy("DOE, \"JJ\"", "02/29/99");  // 1999 had no 29th
  // These zeros take away the divisors: without a volume there is no Kt/V, and without BUN-1 no
  // URR, so those cells must be empty rather than hold an infinity or a zero.
  uncalculated.vd = 0;
  uncalculated.g = 0;
  uncalculated.bun1 = 0;
  // Byte 0x81 is u-umlaut in the PC character set. The hex escape ends at the L, which is no hex
  // digit; a letter from A to F there would be taken into it.
  PatientRecord umlaut = workedStudy("M\x81LLER", "12/31/45");
  umlaut.kr = 1.3f;
  const std::string original = image({workedStudy("WORKED", "03/15/26"), uncalculated, umlaut});
  env.dir.write("WARD.BAB", original);

  std::ostringstream out, err;
  // The name is given in lower case and without extension, yet finds WARD.BAB; with the output
  // left empty the result goes to WARD.CSV.
  ASSERT_EQ(exportPatientFileCsv(env.fs, {"ward", ""}, out, err), 0) << err.str();
  EXPECT_EQ(env.dir.read("WARD.BAB"), original);
  const std::string csv = env.dir.read("WARD.CSV");
  // Compares the first LF with the first CR LF, so a bare LF ending the header fails. A file with
  // no line end fails too, as npos + 1 wraps to 0.
  EXPECT_EQ(csv.find("\n"), csv.find("\r\n") + 1) << "lines end in CR LF";
  EXPECT_EQ(csv.find("\r\n\r\n"), std::string::npos);

  const Rows rows = readWithPython(env, "WARD.CSV");
  // Fatal on purpose: the checks below index rows 1 to 3.
  ASSERT_EQ(rows.size(), 4u) << "a header and one row per study";
  for (const char* header : {"Name", "Date", "Date [ISO]", "BUN-1 [mg/dl]", "VD [l]", "V-est [l]",
                             "T-dial [min]", "QB [ml/min]", "G [mg/min]", "PCR [g/kg/day]",
                             "PCR-est [g/kg/day]", "Kt/V", "spKt/V", "eKt/V", "stdKt/V", "URR [%]"})
    EXPECT_NE(cell(rows, 0, header), "<no column " + std::string(header) + ">");
  // Undefined values must still take up their cell, or the later columns of that row would shift
  // to the left.
  for (const auto& row : rows) EXPECT_EQ(row.size(), rows[0].size());

  EXPECT_EQ(cell(rows, 1, "Name"), "WORKED");
  EXPECT_EQ(cell(rows, 1, "Date"), "03/15/26");
  EXPECT_EQ(cell(rows, 1, "Date [ISO]"), "2026-03-15");
  EXPECT_EQ(cell(rows, 1, "BUN-1 [mg/dl]"), "80");
  EXPECT_EQ(cell(rows, 1, "BUN-2 [mg/dl]"), "30");
  EXPECT_EQ(cell(rows, 1, "VD [l]"), "41.87");
  EXPECT_EQ(cell(rows, 1, "T-dial [min]"), "240");
  EXPECT_EQ(cell(rows, 1, "T-intrvl [min]"), "2640");
  EXPECT_EQ(cell(rows, 1, "G [mg/min]"), "7.71");
  // Six significant digits: 200 x 240 / 41870 = 1.146405..., written as 1.14641.
  EXPECT_EQ(cell(rows, 1, "Kt/V"), "1.14641");
  EXPECT_EQ(cell(rows, 1, "spKt/V"), "1.14681");
  EXPECT_EQ(cell(rows, 1, "eKt/V"), "1.00479");
  EXPECT_EQ(cell(rows, 1, "stdKt/V"), "1.95313");
  // (80 - 30) / 80 = 0.625, from the two BUN cells checked above.
  EXPECT_EQ(cell(rows, 1, "URR [%]"), "62.5");
  // The tolerance leaves room for rounding to six digits: 1.16912 is only 0.000001 away.
  EXPECT_NEAR(std::stod(cell(rows, 1, "PCR [g/kg/day]")), 1.169119, 1e-5);

  EXPECT_EQ(cell(rows, 2, "Name"), "DOE, \"JJ\"");
  EXPECT_EQ(cell(rows, 2, "Date"), "02/29/99");
  // The date as typed is kept in its own column; only the ISO form is left empty when the day does
  // not exist.
  EXPECT_EQ(cell(rows, 2, "Date [ISO]"), "");
  for (const char* undefined : {"PCR [g/kg/day]", "Kt/V", "spKt/V", "eKt/V", "stdKt/V", "URR [%]"})
    EXPECT_EQ(cell(rows, 2, undefined), "") << undefined;
  // A measured value of zero is exported as entered; only values derived from it are left empty.
  EXPECT_EQ(cell(rows, 2, "BUN-1 [mg/dl]"), "0");

  EXPECT_EQ(cell(rows, 3, "Name"), "M\xC3\xBCLLER") << "the PC character set in UTF-8";
  EXPECT_EQ(cell(rows, 3, "Date [ISO]"), "1945-12-31");
  EXPECT_EQ(cell(rows, 3, "KR [ml/min]"), "1.3");
}

// The cases fix the century window, 29 giving 2029 and 30 giving 1930, and the leap years: 2000
// has a 29 February, 2001 has none. Months and days need two digits and slashes between them;
// whatever does not parse gives an empty string.
TEST(ExportCsv, DatesThatParse) {
  const std::pair<const char*, const char*> kDates[] = {
      {"01/15/24", "2024-01-15"}, {"02/29/00", "2000-02-29"},
      {"02/29/01", ""},           {"12/31/29", "2029-12-31"},
      {"01/01/30", "1930-01-01"}, {"13/01/24", ""},
      {"04/31/24", ""},           {"1/15/24", ""},
      {"01-15-24", ""},           {"", ""},
      {"00/10/24", ""},           {"01/00/24", ""},
  };
  for (const auto& [typed, iso] : kDates) EXPECT_EQ(isoDate(typed), iso) << typed;
}

TEST(ExportCsv, OutputNamedOrRefusedWithoutTouchingEitherFile) {
  TestEnv env;
  const std::string original = image({workedStudy("WORKED", "03/15/26")});
  env.dir.write("WARD.ABA", original);
  env.dir.write("OLD.CSV", "old\r\n");

  std::ostringstream out, err;
  // Each write and each rename reports a full disk, so the check holds whether the exporter writes
  // the target directly or renames a finished file onto it. 0 lets the other operations through.
  env.seam.fail = [](FaultSeam::Op op, const std::string&) {
    return op == FaultSeam::Op::Write || op == FaultSeam::Op::Rename ? kDiskFull : 0;
  };
  EXPECT_EQ(exportPatientFileCsv(env.fs, {"WARD.ABA", "OLD.CSV"}, out, err), 2);
  // The hook must be cleared before the later exports, which would otherwise fail for the wrong
  // reason.
  env.seam.fail = nullptr;
  EXPECT_EQ(env.dir.read("OLD.CSV"), "old\r\n");
  // Copied before the next failing export, which writes to the same stream and would spoil the
  // count of one line.
  const std::string message = err.str();
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;

  EXPECT_EQ(exportPatientFileCsv(env.fs, {"MISSING.BAB", ""}, out, err), 2);

  // A patient file's name as output, the file read or another one, in any
  // letter case: refused, nothing written.
  env.dir.write("OTHER.BAB", original);
  // OTHER.BAB is not the file being read, so the refusal has to rest on the name being a patient
  // file's, not just on its being the input. A fresh stream for each name keeps an earlier message
  // from satisfying the search.
  for (const char* output : {"WARD.ABA", "ward.aba", "OTHER.BAB", "./other.bab"}) {
    std::ostringstream refused;
    EXPECT_EQ(exportPatientFileCsv(env.fs, {"WARD.ABA", output}, out, refused), 2) << output;
    EXPECT_NE(refused.str().find("never changes a patient file"), std::string::npos)
        << refused.str();
  }
  EXPECT_EQ(env.dir.read("WARD.ABA"), original);
  EXPECT_EQ(env.dir.read("OTHER.BAB"), original);

  // Through the program: a host path as output, the post-pre-post file's
  // second dialysis (BUN-3 75 -> BUN-1 80 here: a rise, so a negative URR).
  const std::string cmd = "cd '" + env.dir.path().string() +
                          "' && " KV_BINARY_DIR
                          "/kelvida --export-csv WARD --output ./OLD.CSV > out.txt 2>&1";
  // WARD has no extension and only WARD.ABA exists, so the program has to find that one by itself.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << env.dir.read("out.txt");
  EXPECT_EQ(env.dir.read("WARD.ABA"), original);
  const Rows rows = readWithPython(env, "OLD.CSV");
  ASSERT_EQ(rows.size(), 2u);
  // (75 - 80) / 75 = -0.0666667, in percent.
  EXPECT_EQ(cell(rows, 1, "URR [%]"), "-6.66667");

  // The shell takes the redirection for itself, so --output is the last argument the program sees.
  const std::string wrong = "cd '" + env.dir.path().string() +
                            "' && " KV_BINARY_DIR
                            "/kelvida --export-csv WARD --output > out.txt 2>&1";
  EXPECT_NE(std::system(wrong.c_str()), 0);
  // Both streams go to out.txt, so equality shows this one line is all that was printed.
  EXPECT_EQ(env.dir.read("out.txt"), "kelvida: option --output needs a value; try --help\n");

  // The value joined by '=' reads as the value apart.
  const std::string joined = "cd '" + env.dir.path().string() +
                             "' && " KV_BINARY_DIR
                             "/kelvida --export-csv=WARD --output=./NEW.CSV > out.txt 2>&1";
  ASSERT_EQ(std::system(joined.c_str()), 0) << env.dir.read("out.txt");
  EXPECT_EQ(env.dir.read("NEW.CSV"), env.dir.read("OLD.CSV"));
}

// Unlike workedStudy, this runs the calculation, so the results agree with the measured values.
// The default argument is evaluated anew at each call, and the record is taken by value, so the
// caller's copy stays as it was.
PatientRecord calculatedStudy(const std::string& name, PatientRecord r = test::workedExample()) {
  r.name = name;
  r.date = "03/15/26";
  return test::calculated(r);
}

// Seven records, most of them copies of one calculated study with a field or two bent to bring
// about a single state. Their order in the file gives the row numbers used below, row 0 being the
// header.
TEST(ExportCsv, EveryStateHasItsStatusAndTheNewColumnsComeAfterTheOldOnes) {
  TestEnv env;
  const PatientRecord adult = calculatedStudy("ADULT");
  PatientRecord twice = test::workedExample();
  twice.n_wk = 2;
  // 4080 + 240 minutes make a cycle of three days, against 2640 + 240, two days, in the thrice
  // weekly study.
  twice.t_intrvl = 4080;
  twice.kr = 3;
  twice = calculatedStudy("TWICE", twice);
  PatientRecord refused = adult;
  refused.name = "REFUSED";
  clearResults(refused);
  PatientRecord unreachable = adult;
  unreachable.name = "UNREACHABLE";
  // An ideal time of 0 stands for a target that cannot be reached, while a negative one, as below,
  // gets another status.
  unreachable.t_trgt = 0;
  unreachable.pre_trgt = 0;
  PatientRecord implausible = adult;
  implausible.name = "IMPLAUSIBLE";
  implausible.t_trgt = -40;
  PatientRecord residual = implausible;
  residual.name = "RESIDUAL";
  // The same -40 minutes now read differently: with residual clearance the target is met without
  // dialysis, without it the BUN values are in doubt.
  residual.kr = 6;
  PatientRecord whole_cycle = adult;
  whole_cycle.name = "CYCLE";
  // 3400 minutes exceed the whole cycle of 2640 + 240 = 2880.
  whole_cycle.t_trgt = 3400;
  env.dir.write("WARD.BAB",
                image({adult, twice, refused, unreachable, implausible, residual, whole_cycle}));
  std::ostringstream out, err;
  ASSERT_EQ(exportPatientFileCsv(env.fs, {"WARD", ""}, out, err), 0) << err.str();
  const Rows rows = readWithPython(env, "WARD.CSV");
  ASSERT_EQ(rows.size(), 8u);

  // The 36 columns analyses read by name stay where they were.
  const std::vector<std::string> first36 = {"Name",
                                            "Unitno",
                                            "Date",
                                            "Date [ISO]",
                                            "Dialyzer",
                                            "QB [ml/min]",
                                            "QD [ml/min]",
                                            "T-intrvl [min]",
                                            "T-dial [min]",
                                            "Td-mean [min]",
                                            "#/wk",
                                            "KR [ml/min]",
                                            "KD [ml/min]",
                                            "Wt-1 [kg]",
                                            "Wt-2 [kg]",
                                            "Wt-3 [kg]",
                                            "BUN-1 [mg/dl]",
                                            "BUN-2 [mg/dl]",
                                            "BUN-3 [mg/dl]",
                                            "V-est [l]",
                                            "TAC-trgt [mg/dl]",
                                            "KD-est [ml/min]",
                                            "T-trgt [min]",
                                            "Pre-mean [mg/dl]",
                                            "Pre-trgt [mg/dl]",
                                            "TAC [mg/dl]",
                                            "VD [l]",
                                            "G [mg/min]",
                                            "G-est [mg/min]",
                                            "PCR [g/kg/day]",
                                            "PCR-est [g/kg/day]",
                                            "Kt/V",
                                            "spKt/V",
                                            "eKt/V",
                                            "stdKt/V",
                                            "URR [%]"};
  // Must come first and be fatal, as the next line steps 36 cells into the header.
  ASSERT_GT(rows[0].size(), first36.size());
  EXPECT_EQ(std::vector<std::string>(rows[0].begin(), rows[0].begin() + 36), first36);
  EXPECT_EQ(rows[0].back(), "Sampling order");
  // Status and sampling order are pinned to the end, so a new column has to go between the first
  // 36 and these two.
  EXPECT_EQ(rows[0][rows[0].size() - 2], "Status");

  const std::pair<size_t, const char*> statuses[] = {
      {1, "CALCULATED"},
      {2, "CALCULATED"},
      {3, "RE-EXAMINE ENTERED DATA FOR ERRORS"},
      {4, "NO IDEAL TIME: TARGET NOT REACHABLE, RESULTS KEPT"},
      {5, "NO IDEAL TIME: CHECK THE BUN VALUES, RESULTS KEPT"},
      {6, "RESIDUAL CLEARANCE ALONE REACHES THE TARGET"},
      {7, "TARGET TIME LONGER THAN THE DIALYSIS CYCLE"},
  };
  for (const auto& [row, status] : statuses) {
    EXPECT_EQ(cell(rows, row, "Status"), status) << cell(rows, row, "Name");
    EXPECT_EQ(cell(rows, row, "Sampling order"), "pre-post-pre");
  }

  // Thrice weekly: read by spKt/V, predicted at the ideal time of 248 min.
  EXPECT_EQ(cell(rows, 1, "Dose index"), "spKt/V");
  EXPECT_EQ(cell(rows, 1, "Minimum dose"), "1.2");
  EXPECT_EQ(cell(rows, 1, "Target dose"), "1.4");
  EXPECT_NEAR(std::stod(cell(rows, 1, "Predicted spKt/V")), 1.2, 0.1);
  // stoi throws on an empty cell, so this also requires both times to be present.
  EXPECT_LT(std::stoi(cell(rows, 1, "T for minimum dose [min]")),
            std::stoi(cell(rows, 1, "T for target dose [min]")));
  EXPECT_EQ(cell(rows, 1, "stdKt/V with KR"), cell(rows, 1, "stdKt/V")) << "KR 0 adds nothing";
  // Twice weekly with KR: read by stdKt/V with it.
  EXPECT_EQ(cell(rows, 2, "Dose index"), "stdKt/V with KR");
  EXPECT_EQ(cell(rows, 2, "Minimum dose"), "2.1");
  EXPECT_GT(std::stod(cell(rows, 2, "stdKt/V with KR")), std::stod(cell(rows, 2, "stdKt/V")));
  EXPECT_NE(cell(rows, 2, "Predicted stdKt/V with KR"), "");

  // The refused study: its measured values and indices, no result at all.
  EXPECT_EQ(cell(rows, 3, "BUN-1 [mg/dl]"), "80");
  // This index comes from the measured values, so clearing the results leaves it equal to the
  // adult's, while Kt/V, which needs the volume, goes empty.
  EXPECT_EQ(cell(rows, 3, "spKt/V"), cell(rows, 1, "spKt/V"));
  for (const char* result :
       {"TAC-trgt [mg/dl]", "KD-est [ml/min]", "T-trgt [min]", "Pre-mean [mg/dl]",
        "Pre-trgt [mg/dl]", "TAC [mg/dl]", "VD [l]", "G [mg/min]", "G-est [mg/min]",
        "PCR [g/kg/day]", "PCR-est [g/kg/day]", "Kt/V", "stdKt/V with KR", "Predicted spKt/V",
        "Dose index", "T for minimum dose [min]", "T for target dose [min]"})
    EXPECT_EQ(cell(rows, 3, result), "") << result;
  // Flagged targets: the stored values stay, nothing is predicted from them.
  EXPECT_EQ(cell(rows, 5, "T-trgt [min]"), "-40");
  // The volume is checked along with the prediction to tell these rows from the refused one, where
  // both are empty.
  for (size_t row = 4; row <= 7; ++row) {
    EXPECT_EQ(cell(rows, row, "Predicted spKt/V"), "") << row;
    EXPECT_NE(cell(rows, row, "VD [l]"), "") << row;
  }
}

// Two patient files that differ only in extension share the default name WARD.CSV, so the second
// export would silently replace the first with studies of another sampling order.
TEST(ExportCsv, NeverReplacesAnExportOfTheOtherSamplingOrder) {
  TestEnv env;
  env.dir.write("WARD.BAB", image({calculatedStudy("FIRST")}));
  env.dir.write("WARD.ABA", image({calculatedStudy("SECOND")}));
  std::ostringstream out, err;
  ASSERT_EQ(exportPatientFileCsv(env.fs, {"WARD.BAB", ""}, out, err), 0) << err.str();
  const std::string first = env.dir.read("WARD.CSV");

  std::ostringstream refused;
  EXPECT_EQ(exportPatientFileCsv(env.fs, {"WARD.ABA", ""}, out, refused), 2);
  EXPECT_EQ(env.dir.read("WARD.CSV"), first);
  // The message has to name the order of the export already there and the option that leads out of
  // the conflict.
  EXPECT_NE(refused.str().find("pre-post-pre"), std::string::npos) << refused.str();
  EXPECT_NE(refused.str().find("--output"), std::string::npos) << refused.str();

  // The same order replaces its own export; another name takes the other.
  EXPECT_EQ(exportPatientFileCsv(env.fs, {"WARD.BAB", ""}, out, err), 0) << err.str();
  EXPECT_EQ(exportPatientFileCsv(env.fs, {"WARD.ABA", "WARDABA.CSV"}, out, err), 0) << err.str();
  const Rows rows = readWithPython(env, "WARDABA.CSV");
  EXPECT_EQ(cell(rows, 1, "Sampling order"), "post-pre-post");
  // A CSV from elsewhere, without the column, is replaced as before.
  env.dir.write("WARD.CSV", "a,b\r\n1,2\r\n");
  // With no sampling order column there is nothing to conflict with, so even the post-pre-post
  // file may take the name.
  EXPECT_EQ(exportPatientFileCsv(env.fs, {"WARD.ABA", ""}, out, err), 0) << err.str();
}

}  // namespace
}  // namespace kv
