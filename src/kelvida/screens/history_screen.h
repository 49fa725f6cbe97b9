#pragma once
// Reports-menu choice 8: the history of each selected patient, a page (or
// more) per patient from its individual file and the open file's study.
#include "kelvida/screens/reports_menu.h"

namespace kv {

class FileSystem;
struct Kelvida;
struct SamplingFormat;
struct Setup;
struct PatientHistory;
struct PatientRecord;

// The history of one selected study: the studies of the patient's
// individual file (the name rule of the mean and SD summary) with the
// study itself, each once, by date. Trouble with the individual file is
// in the notes; the study is always there. Reads only.
PatientHistory selectedPatientHistory(const FileSystem& fs, const Setup& setup,
                                      const SamplingFormat& format, const PatientRecord& study);

// The printer-preparation screen, one line per patient on the screen (its
// number of studies and any trouble), the pages, the common end of printing.
AfterReport patientHistory(Kelvida& k);

}  // namespace kv
