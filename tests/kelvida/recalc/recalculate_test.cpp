// Headless recalculation of a patient file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "kelvida/patients/patient_record.h"
#include "kelvida/recalc/recalculate.h"
#include "support/test_env.h"
#include "support/worked_example.h"

namespace kv {
namespace {

using test::TestEnv;

// The worked example with the text fields and flows of a real record.
PatientRecord study(const std::string& name) {
  PatientRecord r = test::workedExample();
  r.name = name;
  r.unitno = "1001";
  r.date = "03/15/26";
  r.dialyzer = "F8";
  r.qb = 300;
  r.qd = 500;
  return r;
}

// Records follow one another with no header or separator, so record n starts at byte (n - 1) *
// kRecordSize, which recordOf relies on.
std::string image(const std::vector<PatientRecord>& records) {
  std::string s;
  for (const auto& r : records) {
    RecordBytes b = packRecord(r);
    s.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  return s;
}

// n counts from 1, as in the printed lines. Nothing checks the length, so bytes must hold at least
// n whole records.
PatientRecord recordOf(const std::string& bytes, int n) {
  return unpackRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + (n - 1) * kRecordSize);
}

TEST(Recalculate, StoresResultsAndReportsEachStudy) {
  TestEnv env;
  PatientRecord broken = study("BROKEN");
  broken.bun2 = 0;  // no fall of the BUN: the model cannot solve it
  broken.vd = 1234;  // an old result that must not survive
  PatientRecord kept = study("KEPT TARGET");
  kept.tac_trgt = 0.60f;
  // The failing study stands in the middle, so record 3 shows that the run goes on after a
  // failure.
  env.dir.write("WARD.BAB", image({study("WORKED EXAMPLE"), broken, kept}));

  std::ostringstream out, err;
  // The lower-case name must find WARD.BAB, and a study that fails still leaves the return value
  // at 0.
  ASSERT_EQ(recalculatePatientFile(env.fs, {"ward.bab", false}, out, err), 0) << err.str();
  const std::string file = env.dir.read("WARD.BAB");
  ASSERT_EQ(file.size(), 3 * kRecordSize);

  PatientRecord r1 = recordOf(file, 1);
  // The record holds ml and the printed line litres: 41870 ml is 41.87 l.
  EXPECT_NEAR(r1.vd / 1000, 41.87, 0.005);
  EXPECT_NEAR(r1.g, 7.71, 0.005);
  EXPECT_EQ(r1.kd_est, 201);
  EXPECT_EQ(r1.t_trgt, 248);
  PatientRecord r2 = recordOf(file, 2);
  EXPECT_EQ(r2.vd, 0);
  EXPECT_EQ(r2.g, 0);
  EXPECT_EQ(r2.bun1, 0.80f);  // inputs stay
  EXPECT_FLOAT_EQ(recordOf(file, 3).tac_trgt, 0.60f);

  std::istringstream lines(out.str());
  std::string l1, l2, l3;
  std::getline(lines, l1);
  std::getline(lines, l2);
  std::getline(lines, l3);
  // The number takes three places, then a space, then the name padded to 17: 3 + 1 + 17 = 21.
  EXPECT_EQ(l1.substr(0, 21), "  1 WORKED EXAMPLE   ");
  EXPECT_NE(l1.find("VD 41.87 l"), std::string::npos) << l1;
  EXPECT_NE(l1.find("PCR 1.17"), std::string::npos) << l1;
  EXPECT_NE(l1.find("T-trgt  248"), std::string::npos) << l1;
  EXPECT_NE(l1.find("TAC-trgt  56.7"), std::string::npos) << l1;
  EXPECT_EQ(l2, "  2 BROKEN             failure");
  // The stored target of 0.60 is kept and printed times 100, in mg/dl.
  EXPECT_NE(l3.find("TAC-trgt  60.0"), std::string::npos) << l3;

  // Deriving the targets anew replaces the stored one.
  std::ostringstream out2;
  ASSERT_EQ(recalculatePatientFile(env.fs, {"WARD.BAB", true}, out2, err), 0);
  // Record 3 has the same inputs as record 1, so its derived target must equal the 56.7 printed
  // there.
  EXPECT_NEAR(recordOf(env.dir.read("WARD.BAB"), 3).tac_trgt * 100, 56.7, 0.05);
}

TEST(Recalculate, RefusesAndLeavesTheFileUntouched) {
  TestEnv env;
  const std::string original = image({study("A")});
  env.dir.write("HELD.BAB", original);
  std::ostringstream out, err;

  {  // held open by an interactive program
    // The block ends the hold on the file; otherwise the later cases could be refused for the same
    // reason.
    RecordFile held = env.fs.openRecords("HELD.BAB", false);
    EXPECT_EQ(recalculatePatientFile(env.fs, {"HELD.BAB"}, out, err), 2);
  }
  EXPECT_NE(err.str().find("open"), std::string::npos);
  EXPECT_EQ(env.dir.read("HELD.BAB"), original);

  for (const char* name : {"MISSING.BAB", "HELD.TXT", "../HELD.BAB"}) {
    // A fresh stream for each name, because the count below must see one message only.
    std::ostringstream e;
    EXPECT_EQ(recalculatePatientFile(env.fs, {name}, out, e), 2) << name;
    const std::string message = e.str();
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  }

  // Write and rename both fail, so neither writing in place nor swapping in a new file can
  // succeed; 0 lets the other operations through.
  env.seam.fail = [](FaultSeam::Op op, const std::string&) {
    return op == FaultSeam::Op::Write || op == FaultSeam::Op::Rename ? kDiskFull : 0;
  };
  EXPECT_EQ(recalculatePatientFile(env.fs, {"HELD.BAB"}, out, err), 2);
  // Cleared first, so that the next refusal comes from the missing KELVIDA.DTA and not from the
  // full disk.
  env.seam.fail = nullptr;
  EXPECT_EQ(env.dir.read("HELD.BAB"), original);

  std::filesystem::remove(env.dir / "KELVIDA.DTA");
  std::ostringstream e;
  EXPECT_EQ(recalculatePatientFile(env.fs, {"HELD.BAB"}, out, e), 2);
  EXPECT_NE(e.str().find("KELVIDA.DTA"), std::string::npos);
  EXPECT_EQ(env.dir.read("HELD.BAB"), original);
}

// Recalculating the installed file must give back the same bytes, so a change in the results, even
// in rounding, also calls for a new dist/EXAMPLE.BAB.
TEST(Recalculate, InstalledExampleFileHoldsCurrentResults) {
  TestEnv env;  // a copy of the installed files
  const std::string installed = env.dir.read("EXAMPLE.BAB");
  std::ostringstream out, err;
  ASSERT_EQ(recalculatePatientFile(env.fs, {"EXAMPLE.BAB"}, out, err), 0) << err.str();
  // Checked apart from the return value, which is 0 even when a study fails.
  EXPECT_EQ(out.str().find("failure"), std::string::npos) << out.str();
  EXPECT_EQ(env.dir.read("EXAMPLE.BAB"), installed) << "dist/EXAMPLE.BAB holds stale results";
}

TEST(Recalculate, WholeProcessOnAFullFileIsFast) {
  TestEnv env;
  std::vector<PatientRecord> records;
  for (int i = 0; i < 150; ++i) {
    PatientRecord r = study("PATIENT " + std::to_string(i));
    // Runs through 68 to 72 kg; at 72 the weight equals the example's Wt-1, a dialysis without
    // weight loss.
    r.wt2 = 68 + (i % 5);
    records.push_back(r);
  }
  env.dir.write("FULL.BAB", image(records));
  // Errors go to out.txt too, so they show in the failure message and would upset the line count
  // below.
  const std::string cmd = "cd '" + env.dir.path().string() + "' && " KV_BINARY_DIR
                          "/kelvida --recalculate FULL.BAB > out.txt 2>&1";
  // The time covers starting the shell and the program as well as the calculation.
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(std::system(cmd.c_str()), 0) << env.dir.read("out.txt");
  auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  const std::string out = env.dir.read("out.txt");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 150);
  EXPECT_EQ(out.find("failure"), std::string::npos);
  // Generous for loaded CI machines and sanitizer builds; a plain build takes a few ms.
  EXPECT_LT(ms, 2000) << ms;
  RecordProperty("recalculate_150_ms", std::to_string(ms));
}

}  // namespace
}  // namespace kv
