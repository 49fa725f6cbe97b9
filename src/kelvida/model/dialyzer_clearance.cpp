/*
 * Converts between a dialyzer's coefficient and its clearance at given blood and dialysate flows,
 * in both directions. lookUpDialyzer takes the coefficient from the table and passes it to
 * dialyzerClearanceFromKoA, which updates the record before the new KD is shown. koaFromClearance
 * is the inverse and works on plain numbers, without a record.
 */
#include "kelvida/model/dialyzer_clearance.h"

#include <cmath>
#include <string_view>

#include "base/failure.h"
#include "base/text_helpers.h"
#include "text/numtext.h"

namespace kv {
namespace {

// Whole number for a record field; out of range is an overflow failure.
int16_t wholeFlow(float x, int place) {
  const float whole = std::round(x);
  // The range is tested after rounding, so 32767.4 still fits; converting a value outside it would
  // be undefined.
  if (!std::isfinite(whole) || whole < -32768.0f || whole > 32767.0f)
    throw Failure(kOverflow, place, "dialyzer clearance: flow or clearance beyond a whole number");
  return static_cast<int16_t>(whole);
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
    record.qd = wholeFlow(QD + QD * 0.02f, kPlaceKoARaisedFlow);
    QD = record.qd;
  }
  const float ratio = QB / QD;
  // Rounding can undo the raise: a QD of 20 becomes 20.4 and is stored as 20 again. Equal flows
  // would make the denominator below 0.
  if (ratio == 1.0f) return;
  const float x = (1.0f - ratio) / QB * ka;
  const float ex = std::exp(x);
  if (!std::isfinite(ex)) throw Failure(kOverflow, kPlaceKoAExponential, "dialyzer clearance: KoA too large");
  const float denominator = ex - ratio;
  if (denominator == 0.0f) throw Failure(kDivisionByZero, kPlaceKoADivision);
  // With QB 200, QD 500 and ka 600 the ratio is 0.4, x is 1.8 and ex about 6.05, which gives a KD
  // of 179.
  record.kd = wholeFlow(QB * (ex - 1.0f) / denominator, kPlaceKoAClearance);
}

int koaFromClearance(float qb, float qd, float k, int place) {
  const auto finite = [place](float x) {
    if (!std::isfinite(x)) throw Failure(kOverflow, place);
    return x;
  };
  const auto quotient = [&](float a, float b) {
    if (b == 0) throw Failure(kDivisionByZero, place);
    return finite(a / b);
  };
  // Equal flows fail here as a division by zero.
  const float flows = quotient(finite(qb * qd), qb - qd);
  // k/qd before k/qb: where both fail, the failure of k/qd is the one named.
  const float dialysate_part = quotient(k, qd);
  const float blood_part = quotient(k, qb);
  const float ratio = quotient(1 - blood_part, 1 - dialysate_part);
  // A k equal to qb gives 0 and one between the two flows a negative ratio, and neither has a
  // logarithm.
  if (!(ratio > 0)) throw Failure(kIllegalCall, place);
  return roundWhole(finite(flows * std::log(ratio)));
}

bool lookUpDialyzer(PatientRecord& record, const DialyzerTable& table, ModelUi& ui) {
  const std::string_view wanted = withoutTrailingBlanks(record.dialyzer);
  for (const DialyzerEntry& entry : table) {
    if (withoutTrailingBlanks(entry.name) != wanted) continue;
    dialyzerClearanceFromKoA(record, entry.ka);
    ui.showDialyzerClearance(record.kd);
    return true;
  }
  return false;
}

}  // namespace kv
