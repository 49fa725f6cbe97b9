#include "kelvida/state/screen_model_ui.h"

#include "text/numtext.h"

namespace kv {

void ScreenModelUi::progressStart() {
  kb_.clearStatusRows();
  con_.print("CALCULATING DIALYSIS PARAMETERS ");
}

void ScreenModelUi::progressDot() {
  // The line never wraps: a wrap on row 24 would scroll the whole screen.
  if (con_.screen().pendingWrap()) return;
  con_.print(".");
}

void ScreenModelUi::adjustmentNotice(float old_mgdl, float new_mgdl) {
  con_.locate(kUpperStatusRow, 1);
  con_.print("CANNOT ACHIEVE TIME-AVERAGED BUN OF " + picture("###", old_mgdl) +
             " mg/dl.  TIME-AVERAGED BUN");
  con_.locate(kLowerStatusRow, 1);
  con_.print("           RE-ADJUSTED TO " + picture("###", new_mgdl) + " mg/dl; PRESS 'RETURN'");
  kb_.readKey();
  kb_.clearStatusRows();
}

void ScreenModelUi::showDialyzerClearance(int16_t kd) {
  // The clearance field, at the same place on the view/change and the
  // prescription screen.
  constexpr int kClearanceRow = 14, kClearanceColumn = 35;
  con_.locate(kClearanceRow, kClearanceColumn);
  con_.print("    ");
  con_.locate(kClearanceRow, kClearanceColumn);
  con_.color(kResultColour);
  con_.print(plainNumber(static_cast<int>(kd)));
}

}  // namespace kv
