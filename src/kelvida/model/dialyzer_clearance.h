#pragma once
// Dialyzer urea clearance from the mass transfer coefficient (counter-current
// relation) and the dialyzer table look-up.
#include "config/config.h"
#include "kelvida/model/model_ui.h"
#include "kelvida/records/patient_record.h"

namespace kv {

// Sets record.kd from record.qb, record.qd and ka (ml/min). Flows within 1 %
// of each other (exclusive) first raise record.qd by 2 %. QB = 0 gives KD = 0;
// QD = 0, or flows still equal, leave KD as it was. An overflow of the
// exponential or of a whole number is Failure(kOverflow) with its place
// (base/places.h), for the general error handling.
void dialyzerClearanceFromKoA(PatientRecord& record, float ka);

// Finds record.dialyzer in the table (trailing blanks ignored on both sides,
// letters as they are, first match). On a match recomputes KD with its
// coefficient, shows it through ui.showDialyzerClearance and returns true;
// otherwise changes nothing and returns false.
bool lookUpDialyzer(PatientRecord& record, const DialyzerTable& table, ModelUi& ui);

}  // namespace kv
