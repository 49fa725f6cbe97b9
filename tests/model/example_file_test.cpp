// dist/EXAMPLE.BAB, the sample file a new user loads first: a dozen studies
// typed as data entry stores them. With KV_WRITE_EXAMPLE=1 in the
// environment the test writes the file anew (KD from the dialyzer table,
// results from the model), then checks it as always.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "config/config_file.h"
#include "model/dialyzer_clearance.h"
#include "model/kinetic_model.h"
#include "platform/dosfs.h"
#include "records/patient_record.h"

namespace kv {
namespace {

// One study as typed. BUN is in mg/dl here but in mg/ml in the record. t_intrvl runs from the end
// of one dialysis to the start of the next: in the first row 240 + 2640 = 2880 minutes, two days.
struct Study {
  const char* name;
  const char* unitno;
  const char* date;
  const char* dialyzer;
  int16_t qb, t_intrvl, t_dial, n_wk;
  float kr;
  float wt1, wt2, wt3;
  float bun1_mgdl, bun2_mgdl, bun3_mgdl;
  int percent;  // estimated volume, % of Wt-2
};

// Pre-post-pre studies of a mid-week dialysis and the interval after it.
const Study kStudies[] = {
    {"ABERNATHY, RUTH", "104233", "03/04/91", "CA-150", 300, 2640, 240, 3, 0.0f, 71.2f, 68.9f,
     70.8f, 82, 29, 74, 55},
    {"BRANDT, OSCAR", "100871", "03/04/91", "PS-1.8", 350, 2640, 225, 3, 1.2f, 84.6f, 81.7f, 84.0f,
     95, 31, 86, 58},
    {"CALLOWAY, JUNE", "108412", "03/05/91", "HPS-1.4", 300, 2700, 210, 3, 0.0f, 58.3f, 56.6f,
     58.1f, 74, 24, 66, 52},
    {"DUARTE, MIGUEL", "102290", "03/05/91", "CTA-190", 400, 2640, 240, 3, 2.5f, 92.0f, 88.8f,
     91.5f, 88, 27, 79, 60},
    {"EKSTROM, INGRID", "109055", "03/06/91", "CA-110", 250, 2580, 255, 3, 0.0f, 63.9f, 62.0f,
     63.4f, 69, 26, 63, 53},
    {"FOLEY, PATRICK", "101376", "03/06/91", "PAN-1.6", 350, 2640, 240, 3, 0.8f, 77.5f, 74.9f,
     77.1f, 101, 34, 92, 57},
    {"GUPTA, ANIL", "107718", "03/07/91", "HPS-2.1", 400, 2640, 195, 3, 0.0f, 69.8f, 67.1f, 69.5f,
     86, 25, 78, 58},
    {"HALVORSEN, ELSE", "103904", "03/07/91", "PMMA-16", 300, 2700, 240, 3, 0.5f, 55.1f, 53.6f,
     54.9f, 64, 22, 58, 50},
    {"IBARRA, LUCIA", "106125", "03/11/91", "PS-1.3", 300, 2640, 240, 3, 0.0f, 61.7f, 59.8f, 61.2f,
     77, 27, 70, 54},
    {"JENNINGS, CARL", "105560", "03/11/91", "CA-150", 325, 2640, 270, 3, 3.1f, 98.4f, 95.1f, 98.0f,
     92, 33, 83, 59},
    {"KOWALSKI, ANNA", "100412", "03/12/91", "CU-1.2", 250, 2580, 240, 3, 0.0f, 52.6f, 51.0f, 52.3f,
     71, 28, 65, 51},
    {"LINDQVIST, BO", "108897", "03/12/91", "CTA-190", 375, 2640, 210, 3, 1.6f, 80.3f, 77.2f, 79.8f,
     84, 26, 76, 58},
};

// Serves both writing and checking, so the stored floats can be compared exactly: both sides come
// from the same arithmetic. KD and the results are left unset, because they are derived later.
PatientRecord inputs(const Study& s) {
  PatientRecord r;
  r.name = s.name;
  r.unitno = s.unitno;
  r.date = s.date;
  r.dialyzer = s.dialyzer;
  r.qb = s.qb;
  r.qd = 500;
  r.t_intrvl = s.t_intrvl;
  r.t_dial = s.t_dial;
  r.td_mean = s.t_dial;
  r.n_wk = s.n_wk;
  r.kr = s.kr;
  r.wt1 = s.wt1;
  r.wt2 = s.wt2;
  r.wt3 = s.wt3;
  r.bun1 = s.bun1_mgdl / 100;
  r.bun2 = s.bun2_mgdl / 100;
  r.bun3 = s.bun3_mgdl / 100;
  // Percent of a weight in kg to ml is x 1000 / 100: 55 % of 68.9 kg gives 37895 ml.
  r.v_est = static_cast<float>(s.percent) * r.wt2 * 10;
  return r;
}

std::string examplePath() { return KV_SOURCE_DIR "/dist/EXAMPLE.BAB"; }

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function,
// before the file is touched, and the caller goes on to check the old file.
void writeExample() {
  FileSystem fs(DriveMap(KV_SOURCE_DIR "/dist"));
  std::string problem;
  const Configuration config = readConfiguration(fs, kMainDialyzerPlaces, &problem);
  ASSERT_TRUE(problem.empty()) << problem;
  const ModelParameters line = modelParameters(config.parameters);
  std::string bytes;
  // The order of the table is the order in the file. The check below pairs records by index, and
  // the dose tests expect HALVORSEN at index 7.
  for (const Study& s : kStudies) {
    PatientRecord r = inputs(s);
    // KD must be set before calculatePatient, which takes it as an input. A name that the dialyzer
    // table lacks leaves KD unset, which the check for a positive KD is there to catch.
    for (const DialyzerEntry& d : config.dialyzers)
      if (d.name == s.dialyzer) dialyzerClearanceFromKoA(r, d.ka);
    NullModelUi ui;
    try {
      calculatePatient(r, prePostPre(), line, ui);
    } catch (const CalculationFailure&) {
      // A calculation can fail after VD and G are already stored; clearing keeps such a half
      // result out of the file.
      clearResults(r);
    }
    const RecordBytes b = packRecord(r);
    bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  // Binary mode keeps the bytes as packed, and the temporary stream closes at the end of this
  // statement, so the test can read the whole file back at once.
  std::ofstream(examplePath(), std::ios::binary) << bytes;
}

TEST(ExampleFile, HoldsTheSampleStudies) {
  if (const char* w = std::getenv("KV_WRITE_EXAMPLE"); w && std::string(w) == "1") writeExample();
  std::ifstream in(examplePath(), std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  // Guards the loop below, which unpacks 128 bytes for each table row without a bound check: 12 x
  // 128 = 1536 bytes.
  ASSERT_EQ(bytes.size(), std::size(kStudies) * 128);
  for (std::size_t i = 0; i < std::size(kStudies); ++i) {
    const PatientRecord want = inputs(kStudies[i]);
    const PatientRecord got =
        unpackRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + i * 128);
    SCOPED_TRACE(want.name);
    // Only the typed length is compared, so padding behind the text in the stored field does not
    // matter.
    EXPECT_EQ(got.name.substr(0, want.name.size()), want.name);
    EXPECT_EQ(got.unitno.substr(0, 6), want.unitno);
    EXPECT_EQ(got.dialyzer.substr(0, want.dialyzer.size()), want.dialyzer);
    EXPECT_EQ(got.qb, want.qb);
    EXPECT_EQ(got.t_intrvl, want.t_intrvl);
    EXPECT_EQ(got.t_dial, want.t_dial);
    EXPECT_EQ(got.wt2, want.wt2);
    EXPECT_EQ(got.bun1, want.bun1);
    EXPECT_EQ(got.bun3, want.bun3);
    EXPECT_EQ(got.v_est, want.v_est);
    // The table holds no KD to compare with; a positive one shows that the dialyzer was found and
    // its clearance computed.
    EXPECT_GT(got.kd, 0);
  }
}

}  // namespace
}  // namespace kv
