// Menu entry 5: a dialyzer's urea mass transfer coefficient from one
// clearance at known blood and dialysate flows.
#include "base/places.h"
#include "kvtool/error_report.h"
#include "kvtool/tool.h"
#include "model/dialyzer_clearance.h"
#include "text/numtext.h"

namespace kv {

namespace {

// Places handed to the checked arithmetic and to step, so that a failure is reported with the
// calculation it came from.
constexpr int kPlaceClearance = place::kToolClearance;
constexpr int kPlaceCoefficient = place::kToolCoefficient;
constexpr int kPlaceAdjusted = place::kToolAdjusted;

// Narrows the answer to float, so the screen calculates in single precision.
float ask(Console& c, const char* prompt) { return static_cast<float>(c.inputNumber(prompt)); }

}  // namespace

// Asks for the two flows, takes the clearance directly or derives it from two BUN values, and
// turns it into the coefficient. A blood flow of 0 leaves for the menu.
void massTransferScreen(KvTool& tool) {
  Console& c = tool.console;
  c.cls();
  c.locate(5, 1);
  c.printLine("        CALCULATE MASS TRANSFER COEFFICIENT");
  c.newline();
  float QB = ask(c, "ENTER BLOOD FLOW RATE (ml/min): ");
  if (QB == 0) return;
  float QD = ask(c, "ENTER DIALYSATE FLOW RATE (ml/min): ");
  float K = 0;
  for (;;) {
    c.printLine("PRESS 'RETURN' TO ENTER INPUT AND OUTPUT BUN ");
    K = ask(c, "ENTER UREA CLEARANCE (ml/min): ");
    if (K == 0) {
      c.newline();
      float Ca = ask(c, "ENTER ARTERIAL (INPUT) BUN (mg/dl): ");
      c.newline();
      float Cv = ask(c, "ENTER VENOUS  (OUTPUT) BUN (mg/dl): ");
      // The share of urea removed times the blood flow: BUN 80 in and 20 out at 200 ml/min give 60
      // * 200 / 80 = 150.
      step(tool, kPlaceClearance,
           [&] { K = quotient(finite((Ca - Cv) * QB, kPlaceClearance), Ca, kPlaceClearance); });
    }
    // The clearance must lie below both flows. Otherwise only the clearance is asked again; the
    // flows stay as typed.
    if (K < QB && K < QD) break;
    c.newline();
    c.printLine("CLEARANCE TOO LARGE, PLEASE ENTER AGAIN");
    c.newline();
  }
  c.newline();
  c.newline();
  // Equal flows of 500 go on as 500 and 499. This comes after the loop, so the clearance is
  // checked against the flow as typed.
  if (QB == QD) QD = QD - 1;  // QB - QD divides below
  int KA = 0;
  step(tool, kPlaceCoefficient, [&] { KA = koaFromClearance(QB, QD, K, kPlaceCoefficient); });
  c.printLine("COEFFICIENT = " + plainNumber(KA) + " ml/min");
  c.newline();
  c.print("SUBTRACT 10% FROM IN-VITRO DATA? (Y/N) [Y]");
  std::string key = waitKey(tool);
  // Any key except N counts as the default Y, Esc included.
  if (key != "N" && key != "n") {
    // A coefficient of 700 becomes 700 - 70 = 630.
    float adjusted = finite(KA - KA * 0.1f, kPlaceAdjusted);
    // Back to column 1 of the same row: the next line is longer than the question and covers it.
    c.locate(c.row(), 1);
    c.printLine("          THE FOLLOWING IS AN ESTIMATE FROM IN-VITRO DATA.");
    c.printLine("    YOU SHOULD MEASURE UREA CLEARANCES IN VIVO IN YOUR OWN UNIT.");
    c.newline();
    c.print("ADJUSTED COEFFICIENT = " + plainNumber(roundWhole(adjusted)) + " ml/min");
  }
  c.newline();
  c.newline();
  c.printLine("PRESS ANY KEY FOR MAIN MENU");
  waitKey(tool);
}

}  // namespace kv
