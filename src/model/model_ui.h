#pragma once
// What the kinetic model shows while it runs. The model never touches the
// console itself; the screens implement this with the status rows 24 and 25.
#include <cstdint>
#include <vector>

namespace kv {

struct ModelUi {
  virtual ~ModelUi() = default;

  // Start of calculatePatient: ClearStatusRows (rows 24 and 25 blank), then
  // "CALCULATING DIALYSIS PARAMETERS " (with its trailing blank) at row 24,
  // column 1 in the current colour, the cursor left right behind it.
  // (prescriptionTargets alone does not call this: its caller clears the
  // status rows and the dots start at row 24, column 1.)
  virtual void progressStart() = 0;

  // One pass of a ten-pass iteration: one "." at the cursor. A complete
  // calculatePatient writes 30 of them; prescriptionTargets 10 per try.
  virtual void progressDot() = 0;

  // A desired time-averaged BUN could not be reached and was moved by 5 mg/dl.
  // Over what the rows hold (not cleared first):
  //   row 24, column 1: "CANNOT ACHIEVE TIME-AVERAGED BUN OF " + picture("###", old_mgdl)
  //                     + " mg/dl.  TIME-AVERAGED BUN"
  //   row 25, column 1: "           RE-ADJUSTED TO " + picture("###", new_mgdl)
  //                     + " mg/dl; PRESS 'RETURN'"
  // (eleven blanks before RE-ADJUSTED; two blanks after "mg/dl."), then wait
  // for any key, then ClearStatusRows, leaving the cursor at row 24,
  // column 1, where the dots of the restarted iteration go.
  // Example: 45 and 50 show as " 45" and " 50".
  virtual void adjustmentNotice(float old_mgdl, float new_mgdl) = 0;

  // lookUpDialyzer found the dialyzer and recomputed KD: four blanks at
  // row 14, column 35, then at row 14, column 35 in colour 15 the value in
  // plain number output (" 274 "). The colour stays 15 afterwards.
  virtual void showDialyzerClearance(int16_t kd) = 0;
};

// For headless use: shows nothing, waits for nothing.
struct NullModelUi : ModelUi {
  void progressStart() override {}
  void progressDot() override {}
  void adjustmentNotice(float, float) override {}
  void showDialyzerClearance(int16_t) override {}
};

// For tests: remembers what would have been shown.
struct RecordingModelUi : ModelUi {
  struct Notice {
    float old_mgdl;
    float new_mgdl;
  };
  int starts = 0;
  int dots = 0;  // all dots since construction
  std::vector<Notice> notices;
  std::vector<int16_t> clearances;

  void progressStart() override { ++starts; }
  void progressDot() override { ++dots; }
  void adjustmentNotice(float old_mgdl, float new_mgdl) override {
    notices.push_back({old_mgdl, new_mgdl});
  }
  void showDialyzerClearance(int16_t kd) override { clearances.push_back(kd); }
};

}  // namespace kv
