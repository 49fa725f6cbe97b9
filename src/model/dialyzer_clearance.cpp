/*
 * Converts between a dialyzer's mass transfer coefficient and its clearance at given blood and
 * dialysate flows, in both directions. The table look-up feeds the matching entry's coefficient to
 * the forward conversion, which writes into the record.
 */
#include "model/dialyzer_clearance.h"

#include <cmath>
#include <string_view>

#include "base/checked_math.h"
#include "base/places.h"
#include "base/text_helpers.h"

namespace kv {
namespace {

// Whole number for a record field; out of range is an overflow failure.
int16_t wholeFlow(float x, int place) {
  return static_cast<int16_t>(checked::nearestWhole(x, place));
}

}  // namespace

void dialyzerClearanceFromKoA(PatientRecord& record, float ka) {
  if (record.qd == 0) return;
  const float QB = record.qb;
  if (QB == 0.0f) {
    record.kd = 0;
    return;
  }
  float QD = record.qd;
  if (QB / QD > 0.99f && QB / QD < 1.01f) {  // the relation is undefined for equal flows
    record.qd = wholeFlow(QD + QD * 0.02f, place::kKoARaisedFlow);
    QD = record.qd;
  }
  const float ratio = QB / QD;
  // Rounding can undo the raise: flows of 20 give 20.4, stored as 20 again.
  if (ratio == 1.0f) return;
  const float x = (1.0f - ratio) / QB * ka;
  const float ex = std::exp(x);
  checked::finite(ex, place::kKoAExponential);
  // With a positive ka, QB above QD makes both this and ex - 1 negative, so the clearance stays
  // positive.
  const float denominator = checked::divisor(ex - ratio, place::kKoADivision);
  record.kd = wholeFlow(QB * (ex - 1.0f) / denominator, place::kKoAClearance);
}

int koaFromClearance(float qb, float qd, float k, int place) {
  using checked::finite;
  using checked::quotient;
  const float flows = quotient(finite(qb * qd, place), qb - qd, place);
  // k/qd before k/qb: where both fail, the failure of k/qd is the one named.
  const float dialysate_part = quotient(k, qd, place);
  const float blood_part = quotient(k, qb, place);
  const float ratio = quotient(1 - blood_part, 1 - dialysate_part, place);
  // Catches a k equal to qb or lying between the two flows, before the logarithm.
  if (!(ratio > 0)) throw Failure(kIllegalCall, place);
  // Flows 200 and 500 with k = 179 give -333.3 * ln(0.1636), rounded to 604.
  return checked::nearestWhole(finite(flows * std::log(ratio), place), place);
}

bool lookUpDialyzer(PatientRecord& record, const DialyzerTable& table, ModelUi& ui) {
  const std::string_view wanted = withoutTrailingBlanks(record.dialyzer);
  for (const DialyzerEntry& entry : table) {
    if (withoutTrailingBlanks(entry.name) != wanted) continue;
    // May raise record.qd too, and leaves KD unchanged when QD is 0; the match still counts.
    dialyzerClearanceFromKoA(record, entry.ka);
    ui.showDialyzerClearance(record.kd);
    return true;
  }
  return false;
}

}  // namespace kv
