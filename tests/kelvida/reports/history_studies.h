#pragma once
// Calculated studies of one patient month by month, for the history tests:
// study i is dated on the 5th of month i of 2026 (i > 12 runs into 2027),
// its post-dialysis BUN moving so that its indices move, some below their
// minimum.
#include <cstdio>
#include <string>

#include "records/patient_record.h"
#include "support/worked_example.h"

namespace kv::test {

inline std::string monthDate(int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/05/%02d", (i - 1) % 12 + 1, 26 + (i - 1) / 12);
  return buf;
}

inline PatientRecord historyStudy(int i, const std::string& name = "SMITH, JOHN",
                                  const std::string& unit = "U123") {
  PatientRecord r = workedExample();
  r.name = name;
  r.unitno = unit;
  r.date = monthDate(i);
  r.dialyzer = "CA-150";
  r.qb = 300;
  r.bun2 = 0.26f + 0.01f * static_cast<float>(i % 7);  // 26 to 32 mg/dl
  return calculated(r);
}

// Studies from..to of one patient as a patient file's bytes.
inline std::string historyFile(int from, int to, const std::string& name = "SMITH, JOHN",
                               const std::string& unit = "U123") {
  std::string out;
  for (int i = from; i <= to; ++i) out += recordBytes(historyStudy(i, name, unit));
  return out;
}

}  // namespace kv::test
