// Menu entries 8, 9 and 10: urea nitrogen removal of one dialysis, the
// volume of distribution from the BUN before and after it, and an average
// blood flow. Single-pool model, volume changing linearly during dialysis.
#include "base/places.h"
#include "kvtool/error_report.h"
#include "kvtool/tool.h"
#include "text/numtext.h"

namespace kv {

namespace {

float ask(Console& c, const char* prompt) { return static_cast<float>(c.inputNumber(prompt)); }

// The values of one calculation, in computing units (mg/ml, minutes, ml,
// ml/min, mg/min). Every value starts at 0, so a dropped step leaves 0.
struct Dialysis {
  // C0 and C1 are the BUN before and after dialysis, T the minutes, K the summed clearances. `a`
  // is the volume change in ml/min, negative for a weight loss. PCR stays in g/kg/day as typed.
  float C0 = 0, C1 = 0, T = 0, K = 0, V = 0, a = 0, PCR = 0, G = 0;
  float r = 0, q = 0, Cend = 0, Removed = 0;
};

// Converts while asking: 100 mg/dl becomes 1 mg/ml, and 4 hours become 240 minutes.
void askDialysis(Console& c, Dialysis& d) {
  d.C0 = ask(c, "ENTER INITIAL BUN (mg/dl): ") / 100;
  d.T = ask(c, "ENTER TIME ON DIALYSIS (hours): ") * 60;
  float KD = ask(c, "ENTER DIALYZER UREA CLEARANCE (ml/min): ");
  float KR = ask(c, "ENTER PATIENT RESIDUAL RENAL CLEARANCE (ml/min): ");
  d.K = KD + KR;
}

// Needs V set. PCR 1 with V 40000 gives (0.184 - 0.0314) * 40 = 6.104 mg/min. A PCR of 0 is taken
// as no generation, since the formula alone would turn negative.
void generation(Dialysis& d) {
  d.G = (d.PCR * 0.184f - 0.0314f) * d.V / 1000;
  if (d.PCR == 0) d.G = 0;
}

// V must be set before this call, because the generation rate is worked out from it at the end.
void askWeightLossAndGeneration(KvTool& tool, Dialysis& d) {
  Console& c = tool.console;
  float WL = ask(c, "ENTER WEIGHT LOSS DURING DIALYSIS (kg): ");
  // 2 kg lost in 240 minutes gives about -8.33 ml/min. With T at 0 the step is dropped and `a`
  // stays 0.
  step(tool, place::kToolWeightLoss,
       [&] { d.a = quotient(-WL, d.T, place::kToolWeightLoss) * 1000; });
  // `a` is a divisor in the exponent later on, so a constant volume is replaced by a very small
  // gain.
  if (d.a == 0) d.a = 0.1f;
  c.printLine("ENTER PATIENT UREA GENERATION RATE EXPRESSED AS PROTEIN");
  d.PCR = ask(c, "      CATABOLIC RATE (ideal = 0.8 - 1.4 g/kg/day): ");
  generation(d);
}

// BUN at the end of dialysis and the urea nitrogen removed (mg).
void removal(KvTool& tool, Dialysis& d) {
  // r is the end volume over the start volume. With V 40000, T 240, K 200 and a -8.33, r is 0.95,
  // q is 23 and r to the power q about 0.307: the share of the initial BUN left when G is 0.
  step(tool, place::kToolRatio, [&] { d.r = quotient(d.a * d.T + d.V, d.V, place::kToolRatio); });
  step(tool, place::kToolExponent,
       [&] { d.q = quotient(-(d.K + d.a), d.a, place::kToolExponent); });
  step(tool, place::kToolEndBun, [&] {
    float rq = power(d.r, d.q, place::kToolEndBun);
    d.Cend = finite(d.C0 * rq + quotient(d.G * (1 - rq), d.K + d.a, place::kToolEndBun),
                    place::kToolEndBun);
  });
  // Content at the start less content at the end, each as BUN times the volume at that time.
  step(tool, place::kToolRemoved,
       [&] { d.Removed = finite(d.C0 * d.V - (d.V + d.a * d.T) * d.Cend, place::kToolRemoved); });
}

}  // namespace

void ureaRemovalCalculator(KvTool& tool) {
  Console& c = tool.console;
  Dialysis d;
  c.cls();
  c.newline();
  askDialysis(c, d);
  d.V = ask(c, "ENTER VOLUME OF UREA DISTRIBUTION AT BEGINNING OF DIALYSIS (liters): ") * 1000;
  askWeightLossAndGeneration(tool, d);
  removal(tool, d);
  c.newline();
  c.newline();
  c.printLine("UREA NITROGEN REMOVED DURING " + plainNumber(d.T / 60) +
              " hours OF DIALYSIS = " + picture("###.##", d.Removed / 1000) + " grams");
  c.newline();
  c.newline();
  c.newline();
  c.printLine("THIS ESTIMATE IS USUALLY A BIT HIGH SINCE THE ONE COMPARTMENT");
  c.printLine("MODEL SLIGHTLY OVERESTIMATES UREA REMOVAL RATES");
  c.newline();
  c.newline();
  c.print("PRESS ANY KEY TO RETURN TO MAIN MENU");
  waitKey(tool);
}

void volumeCalculator(KvTool& tool) {
  Console& c = tool.console;
  Dialysis d;
  c.cls();
  c.newline();
  askDialysis(c, d);
  d.C1 = ask(c, "ENTER BUN IMMEDIATELY POST-DIALYSIS (mg/dl): ") / 100;
  // The guess only serves to get a first G; the passes below replace it.
  d.V = 40000;  // first guess, 40 liters
  askWeightLossAndGeneration(tool, d);
  float s = d.K + d.a, p = 0;
  // p is the reciprocal of the exponent q in removal(), so it turns a BUN ratio back into a volume
  // ratio.
  step(tool, place::kToolPass, [&] { p = quotient(-d.a, s, place::kToolPass); });
  float A = d.C1 * s, B = d.C0 * s, X = 0;
  // V depends on G and G on V, so each pass works out V from the last G and then renews G. With
  // PCR 0, G stays 0 and all five passes give the same V.
  for (int pass = 1; pass <= 5; ++pass) {
    // Gives each pass its own places for the error report: pass 1 uses kToolPass + 10 and + 11.
    const int at = place::kToolPass + pass * 10;
    step(tool, at, [&] { X = power(quotient(A - d.G, B - d.G, at), p, at); });
    step(tool, at + 1,
         [&] { d.V = finite(quotient(d.a, X - 1, at + 1) * d.T + d.a * d.T, at + 1); });
    generation(d);
    c.print(plainNumber(d.V));
    c.nextZone();
    c.printLine(plainNumber(d.G));
  }
  c.newline();
  c.printLine("VOLUME OF UREA DISTRIBUTION = " + plainNumber(d.V / 1000) + "liters");
  removal(tool, d);
  c.newline();
  c.printLine("TOTAL UREA NITROGEN REMOVED = " + plainNumber(d.Removed / 1000) + " grams");
  c.locate(kUpperStatusRow, 1);
  c.print("PRESS ANY KEY FOR MAIN MENU");
  waitKey(tool);
}

// Weights each flow by its duration: 200 ml/min for 60 minutes and 300 for 180 give 66000 / 240 =
// 275.
void bloodFlowCalculator(KvTool& tool) {
  Console& c = tool.console;
  c.cls();
  c.locate(5, 20);
  c.printLine("CALCULATE AVERAGE BLOOD FLOW RATE");
  float flow_time = 0, time = 0;
  for (;;) {
    c.newline();
    c.newline();
    float q = ask(c, "ENTER BLOOD FLOW RATE IN ML/MIN, 'RETURN' TO STOP: ");
    if (q == 0) break;
    float t = ask(c, "ENTER DURATION OF THIS FLOW IN MINUTES: ");
    // Not wrapped in step(), so a failure here leaves the calculator instead of dropping one
    // entry.
    flow_time = finite(flow_time + q * t, place::kToolAverage);
    time = time + t;
  }
  // With no flow entered there is nothing to show, so the menu returns without a key wait.
  if (flow_time == 0) return;
  float average = 0;
  step(tool, place::kToolAverage,
       [&] { average = quotient(flow_time, time, place::kToolAverage); });
  c.newline();
  c.newline();
  c.print("               AVERAGE BLOOD FLOW = " + plainNumber(roundWhole(average)) + " ml/min");
  c.locate(kUpperStatusRow, 20);
  c.print("......... press any key for main menu ");
  waitKey(tool);
}

}  // namespace kv
