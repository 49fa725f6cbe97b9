#pragma once
// Patient data entry: the question-and-answer dialogue that types one study
// after the other into the open patient file, calculates it and stores it.
#include <string>

#include "kelvida/screens/entry_mode.h"

namespace kv {

struct Kelvida;

// Edit mode: the questions offer the record's current values; add: the
// standard defaults. Edit turns into add once the records pass the patient
// count.
// Enters records first_record, first_record + 1, ... of the open file until
// the user answers anything but Y to "ANOTHER PATIENT?" or the patient limit
// is reached, then clears the selection and shows the patient list.
// first_record is at most patient count + 1.
void patientDataEntry(Kelvida& k, EntryMode mode, int first_record);

// The record loop alone (no patient list at its end).
void enterRecords(Kelvida& k, EntryMode mode, int first_record);

// Clock text to minutes after midnight: a text of exactly 3 characters has
// one hour digit, any other two; the next two characters are the minutes.
// No range applies: "0900" and "900" give 540, "2575" 1575, "" 0.
int clockMinutes(const std::string& text);

// Suggested clock text for m minutes: above 1440 taken modulo 1440 (1440
// itself stays), then hours x 100 + minutes as number text, a text of one or
// two characters with "00" in front: 780 -> "1300", 30 -> "0030", 5 -> "005".
std::string suggestedClockText(int m);

}  // namespace kv
