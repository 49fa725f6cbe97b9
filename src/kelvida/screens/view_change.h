#pragma once
// Main-menu key 5: the selected patients on a full-screen form, their twenty
// fields changed in place, recalculated with F10 and written back when left.
#include <vector>

#include "kelvida/screens/patient_form.h"
#include "records/sampling_format.h"

namespace kv {

struct Kelvida;

// The twenty fields; fields 13 to 18 in the time order of the format's samples.
std::vector<FormField> viewChangeFields(const SamplingFormat& format);

void viewChangeScreen(Kelvida& k);

}  // namespace kv
