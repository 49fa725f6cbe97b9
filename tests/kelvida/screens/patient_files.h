#pragma once
// Small patient files for the tests, written record by record.
#include <string>
#include <vector>

#include "kelvida/state/error_handler.h"
#include "kelvida/state/kelvida.h"
#include "records/patient_record.h"
#include "support/test_env.h"
#include "support/worked_example.h"

namespace kv::test {

// Record i of a test file: the name given, QB = i so records are told apart.
inline std::string patientBytes(const std::string& name, int i) {
  PatientRecord r;
  r.name = name;
  r.unitno = "U" + std::to_string(i);
  r.qb = static_cast<int16_t>(i);
  r.bun1 = 0.8f;
  r.wt1 = 70.5f;
  r.vd = 40000;  // a study with results: a summary sums it
  return recordBytes(r);
}

// A file of n records named P1, P2, ... (or with the given prefix).
inline std::string patientFile(int n, const std::string& prefix = "P") {
  std::string out;
  for (int i = 1; i <= n; ++i) out += patientBytes(prefix + std::to_string(i), i);
  return out;
}

inline std::string record(const std::string& file, int n) {
  return file.substr(static_cast<std::size_t>(n - 1) * 128, 128);
}

// Runs one operation as the main menu would: a return to the menu ends it.
template <class Op>
void runOp(Op&& op) {
  try {
    op();
  } catch (const ToMenu&) {}
}

// The whole screen holds the text somewhere.
inline bool shows(const TestEnv& env, const std::string& text) {
  return env.dump().find(text) != std::string::npos;
}

}  // namespace kv::test
