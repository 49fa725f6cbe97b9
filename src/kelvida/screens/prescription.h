#pragma once
// Main-menu key 6: a changed dialysis prescription tried on the measured
// volume and generation rate of each selected patient. Nothing is written.
#include <vector>

#include "kelvida/screens/patient_form.h"

namespace kv {

struct Kelvida;

// The eight editable fields of the prescription.
std::vector<FormField> prescriptionFields();

void prescriptionScreen(Kelvida& k);

}  // namespace kv
