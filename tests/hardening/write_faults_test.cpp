// Every write path of both programs with each of its file calls failing in
// turn (disk full, write protected, drive not ready): each file is as it was
// or completely updated, nothing else is left behind, the failure is named
// and the program is back at its main menu. A drive not ready taken up with
// a retry ends as if nothing had failed.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "config/config_file.h"
#include "kelvida/headless/export_csv.h"
#include "kelvida/headless/import_csv.h"
#include "kelvida/headless/recalculate.h"
#include "kelvida/state/kelvida.h"
#include "kvtool/kvtool.h"
#include "records/patient_record.h"
#include "support/fault_sweep.h"
#include "support/key_script.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"

namespace kv {
namespace {

using test::Files;
using test::Journey;
using test::SweepTerminal;

auto kelvidaWith(std::vector<std::string> args) {
  return [args](Console& con, FileSystem& fs, SweepTerminal&) {
    return !runKelvida(con, fs, Launch{ProgramId::Kelvida, {}, args}).has_value();
  };
}

bool kvTool(Console& con, FileSystem& fs, SweepTerminal&) {
  return !runKvTool(con, fs, {}, KvToolOptions{{}}).has_value();
}

// The installed example file.
std::string example() { return test::TempDir(true).read("EXAMPLE.BAB"); }

// An earlier study of patient n of the example: another date, and its
// volume `vd_percent` of the weight after the first dialysis.
std::string earlierStudy(int n, const char* date, float vd_percent) {
  PatientRecord r =
      unpackRecord(reinterpret_cast<const uint8_t*>(example().data()) + (n - 1) * 128);
  r.date = date;
  r.vd = r.wt2 * 10.0f * vd_percent;
  return test::recordBytes(r);
}

// Patients 1 and 2 of the example selected, then the reports menu.
const std::string kTwoPatientsToReports = " 1,2<ret>8";

Journey journey(std::string name, Files start, std::string setup, std::string action,
                std::function<bool(Console&, FileSystem&, SweepTerminal&)> run) {
  Journey j;
  j.name = std::move(name);
  j.start = std::move(start);
  j.setup_keys = std::move(setup);
  j.action_keys = std::move(action);
  j.run = std::move(run);
  return j;
}

void sweep(const Journey& j) {
  const test::SweepResult r = test::sweepFaults(j);
  std::printf("[ fault points ] %-28s %3d calls, %3d failing runs (%d of them tried again)\n",
              j.name.c_str(), r.fault_points, r.runs, r.retried);
}

TEST(WriteFaults, SavingOverTheOpenFile) {
  Journey j = journey("save over the open file", {}, " 2,1<ret>", "3EXAMPLE<ret>Y<ret><ret>",
                      kelvidaWith({"EXAMPLE"}));
  j.writes = {"EXAMPLE.BAB"};
  j.journal_action = "save over";
  sweep(j);
}

TEST(WriteFaults, SavingToANewFile) {
  Journey j =
      journey("save to a new file", {}, " 2<ret>", "3NEW<ret><ret>", kelvidaWith({"EXAMPLE"}));
  j.writes = {"NEW.BAB"};
  j.journal_action = "save new";
  sweep(j);
}

TEST(WriteFaults, SavingOverAnotherFile) {
  Journey j = journey("overwrite another file", {{"X.BAB", example().substr(0, 128)}}, " 2<ret>",
                      "3X<ret>OY<ret>", kelvidaWith({"EXAMPLE"}));
  j.writes = {"X.BAB"};
  j.journal_action = "save over";
  sweep(j);
}

TEST(WriteFaults, SavingAddedToAnotherFile) {
  Journey j = journey("add to another file", {{"X.BAB", example().substr(0, 128)}}, " 2<ret>",
                      "3X<ret>A<ret>", kelvidaWith({"EXAMPLE"}));
  j.writes = {"X.BAB"};
  j.journal_action = "add file";
  sweep(j);
}

// Main-menu choice 2 with a file open: the records of X.BAB added to it,
// the open file replaced whole, so it is old or new and never part grown.
TEST(WriteFaults, AddingAFileToTheOpenOne) {
  Journey j = journey("add a file to the open one", {{"X.BAB", example().substr(256, 256)}},
                      " <ret>", "2AX<ret><ret>", kelvidaWith({"EXAMPLE"}));
  j.writes = {"EXAMPLE.BAB"};
  j.journal_action = "merge";
  sweep(j);
}

// A study added to the open file.
TEST(WriteFaults, StoringAStudyFromDataEntry) {
  Journey j = journey("data entry store", {}, " <ret>", "1A" + test::typedExampleKeys() + "N<ret>",
                      kelvidaWith({"EXAMPLE"}));
  j.writes = j.growing = {"EXAMPLE.BAB"};
  j.journal_action = "data entry";
  sweep(j);
}

// A study added to another file named at the new-file question, which
// becomes the open one.
TEST(WriteFaults, StoringAStudyInAnotherFile) {
  Journey j =
      journey("data entry into another file", {{"X.BAB", example().substr(0, 256)}}, " <ret>",
              "1NX<ret>A" + test::typedExampleKeys() + "N<ret>", kelvidaWith({"EXAMPLE"}));
  j.writes = j.growing = {"X.BAB"};
  j.journal_action = "data entry";
  sweep(j);
}

// The name and the last BUN changed: the record is recalculated when left,
// so it changes from its first bytes to its last.
TEST(WriteFaults, ViewChangeWritesTheRecordBack) {
  const std::string to_last_bun = test::repeat(16, "<ret>");
  Journey j = journey("view/change write-back", {}, " 1<ret>", "5Z<ret>" + to_last_bun + "9<esc>",
                      kelvidaWith({"EXAMPLE"}));
  j.writes = {"EXAMPLE.BAB"};
  j.journal_action = "view/change";
  sweep(j);
}

// Patient 1 has an individual file with two earlier studies, patient 2
// none yet; an old summary file of the name is replaced.
TEST(WriteFaults, SummaryUpdatesTheIndividualFiles) {
  const Files start = {
      {"ABERNATH.BAB", earlierStudy(1, "01/07/91", 55) + earlierStudy(1, "02/04/91", 65)},
      {"S.SUM", std::string(256, 'S')},
  };
  Journey j = journey("summary update", start, kTwoPatientsToReports, "43S<ret>OYNN",
                      kelvidaWith({"EXAMPLE"}));
  j.writes = {"ABERNATH.BAB", "BRANDT.BAB", "S.SUM"};
  j.growing = {"ABERNATH.BAB", "BRANDT.BAB"};
  j.journal_action = "summary update";
  sweep(j);
}

// Both patients have individual files; their mean volume percentages are
// written back into the open file as V-est, record by record.
TEST(WriteFaults, VolumeReplacementWritesTheOpenFile) {
  const Files start = {
      {"ABERNATH.BAB", earlierStudy(1, "01/07/91", 55) + earlierStudy(1, "02/04/91", 65)},
      {"BRANDT.BAB", earlierStudy(2, "02/04/91", 50)},
  };
  Journey j = journey("volume replacement", start, kTwoPatientsToReports, "43S<ret>NYN",
                      kelvidaWith({"EXAMPLE"}));
  j.writes = {"EXAMPLE.BAB", "S.SUM"};
  j.in_place = {"EXAMPLE.BAB"};
  j.journal_action = "volume replacement";
  sweep(j);
}

// An earlier export of the file is replaced.
TEST(WriteFaults, ExportingTheSelectedPatients) {
  Journey j = journey("export", {{"EXAMPLE.ASC", "\"an earlier export\"\r\n"}}, " <ret>8",
                      "7Y<ret>", kelvidaWith({"EXAMPLE"}));
  j.writes = {"EXAMPLE.ASC"};
  sweep(j);
}

TEST(WriteFaults, KvToolWritesKelvidaDta) {
  const std::string config = test::TempDir(true).read("KELVIDA.DTA");
  const std::string added =
      std::to_string(parseConfiguration(config, 50, nullptr).dialyzers.size() + 1);
  Journey j = journey("KELVIDA.DTA write", {}, "4<ret>", added + "<ret>RT-7<ret>735<ret>", kvTool);
  j.program = Program::KvTool;
  j.writes = {"KELVIDA.DTA", "KELVIDA.LCK"};  // the lock file stays, empty
  j.journal_action = "KELVIDA.DTA change";
  sweep(j);
}

// A command without screen, run as `command(fs, out, err)`: exit status 0
// without a failure; with one 2, a single line on `err` naming the failure,
// and no line on `out` claiming a result.
using Command = std::function<int(FileSystem&, std::ostream&, std::ostream&)>;
auto headless(Command command) {
  return [command](Console&, FileSystem& fs, SweepTerminal& term) {
    std::ostringstream out, err;
    const int status = command(fs, out, err);
    EXPECT_EQ(status, term.failed ? 2 : 0) << err.str();
    if (term.failed) {
      EXPECT_EQ(out.str(), "");
      const std::string named = "(failure " + std::to_string(term.failure_number);
      EXPECT_TRUE(err.str().find(named + ")") != std::string::npos ||
                  err.str().find(named + ": ") != std::string::npos)
          << err.str();
      EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << err.str();
    }
    return true;
  };
}

std::string workedFile() {
  return test::recordBytes(test::workedExample()) + test::recordBytes(test::workedExample());
}

TEST(WriteFaults, RecalculateWritesTheFileBackOrLeavesIt) {
  Journey j =
      journey("--recalculate", {{"W.BAB", workedFile()}}, "", "",
              headless([](FileSystem& fs, std::ostream& out, std::ostream& err) {
                return recalculatePatientFile(fs, RecalculateOptions{"W", true, false}, out, err);
              }));
  j.screen = false;
  j.writes = {"W.BAB"};
  j.journal_action = "recalculation";
  sweep(j);
}

// An earlier CSV of the file is replaced.
TEST(WriteFaults, ExportCsvReplacesTheEarlierOneOrLeavesIt) {
  Journey j = journey("--export-csv", {{"W.BAB", workedFile()}, {"W.CSV", "an earlier export\r\n"}},
                      "", "", headless([](FileSystem& fs, std::ostream& out, std::ostream& err) {
                        return exportPatientFileCsv(fs, ExportCsvOptions{"W", ""}, out, err);
                      }));
  j.screen = false;
  j.writes = {"W.CSV"};
  sweep(j);
}

// Two studies of a CSV appended to a patient file, or making a new one:
// the file is as it was (or missing) or holds them all.
const std::string kTwoStudiesCsv =
    "Name,Unitno,Date,Dialyzer,QB [ml/min],QD [ml/min],T-intrvl [min],T-dial [min],Td-mean [min],"
    "#/wk,KR [ml/min],KD [ml/min],Wt-1 [kg],Wt-2 [kg],Wt-3 [kg],BUN-1 [mg/dl],BUN-2 [mg/dl],"
    "BUN-3 [mg/dl],V-est [l]\r\n"
    "\"DOE, JOHN\",123,01/15/24,X,300,500,2640,240,240,3,0,200,72,70,72,80,30,75,42\r\n"
    "\"ROE, JANE\",124,01/15/24,X,300,500,2640,240,240,3,0,200,62,60,62,80,30,75,36\r\n";

TEST(WriteFaults, ImportCsvAppendsToTheFileOrLeavesIt) {
  Journey j =
      journey("--import-csv into a file", {{"W.BAB", workedFile()}, {"IN.CSV", kTwoStudiesCsv}}, "",
              "", headless([](FileSystem& fs, std::ostream& out, std::ostream& err) {
                ImportCsvOptions options;
                options.input = "IN.CSV";
                options.into = "W";
                return importCsvIntoPatientFile(fs, options, out, err);
              }));
  j.screen = false;
  j.writes = {"W.BAB"};
  j.journal_action = "import";
  sweep(j);
}

TEST(WriteFaults, ImportCsvMakesTheNewFileWholeOrNot) {
  Journey j = journey("--import-csv into a new file", {{"IN.CSV", kTwoStudiesCsv}}, "", "",
                      headless([](FileSystem& fs, std::ostream& out, std::ostream& err) {
                        ImportCsvOptions options;
                        options.input = "IN.CSV";
                        options.into = "NEW";
                        options.format = SamplingOrder::kPrePostPre;
                        return importCsvIntoPatientFile(fs, options, out, err);
                      }));
  j.screen = false;
  j.writes = {"NEW.BAB"};
  j.journal_action = "import";
  sweep(j);
}

}  // namespace
}  // namespace kv
