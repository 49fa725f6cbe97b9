#pragma once
// Dialyzer urea clearance from the mass transfer coefficient (counter-current
// relation) and the dialyzer table look-up.
#include "config/config.h"
#include "model/model_ui.h"
#include "records/patient_record.h"

namespace kv {

// Sets record.kd from record.qb, record.qd and ka (ml/min). Flows within 1 %
// of each other (exclusive) first raise record.qd by 2 %. QB = 0 gives KD = 0;
// QD = 0, or flows still equal, leave KD as it was. An overflow of the
// exponential or of a whole number is Failure(kOverflow) with its place
// (base/places.h), for the general error handling.
void dialyzerClearanceFromKoA(PatientRecord& record, float ka);

// The inverse: the mass transfer coefficient (ml/min, rounded to a whole
// number) that gives clearance k at blood flow qb and dialysate flow qd,
// qb * qd / (qb - qd) * ln[(1 - k/qb) / (1 - k/qd)], in single precision.
// Failures carry `place`: kDivisionByZero for a divisor of 0 (equal flows,
// qd = 0, k = qd), kIllegalCall for a ratio that is not positive, kOverflow
// for a value beyond single precision; a coefficient beyond a whole number is
// the overflow failure of roundWhole.
int koaFromClearance(float qb, float qd, float k, int place);

// Finds record.dialyzer in the table (trailing blanks ignored on both sides,
// letters as they are, first match). On a match recomputes KD with its
// coefficient, shows it through ui.showDialyzerClearance and returns true;
// otherwise changes nothing and returns false.
bool lookUpDialyzer(PatientRecord& record, const DialyzerTable& table, ModelUi& ui);

}  // namespace kv
