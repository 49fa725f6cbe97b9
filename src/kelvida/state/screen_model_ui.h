#pragma once
// The kinetic model's progress line and target-adjustment notices on the
// status rows 24 and 25 of the screen.
#include <cstdint>

#include "console/console.h"
#include "kelvida/state/keys.h"
#include "model/model_ui.h"

namespace kv {

class ScreenModelUi : public ModelUi {
 public:
  ScreenModelUi(Console& con, Keyboard& kb) : con_(con), kb_(kb) {}

  // Status rows cleared, "CALCULATING DIALYSIS PARAMETERS " at row 24.
  void progressStart() override;
  // One "." at the cursor.
  void progressDot() override;
  // The two lines of an unreachable target, a key wait, the rows cleared.
  void adjustmentNotice(float old_mgdl, float new_mgdl) override;
  // The new dialyzer clearance in the clearance field of row 14.
  void showDialyzerClearance(int16_t kd) override;

 private:
  Console& con_;
  Keyboard& kb_;
};

}  // namespace kv
