#pragma once
// The worked example study of the model: three dialyses a week, 240 min,
// 2640 min between, KD 200, weights 72/70/72 kg, BUN 80/30/75 mg/dl,
// V-est 42 l. Expected: VD ~41.87 l, G ~7.71 mg/min, KD-est 201, T-trgt 248.
#include <string>
#include <vector>

#include "config/config.h"
#include "model/kinetic_model.h"
#include "model/model_ui.h"
#include "records/patient_record.h"
#include "records/sampling_format.h"

namespace kv::test {

inline PatientRecord workedExample() {
  PatientRecord r;
  r.n_wk = 3;
  r.t_dial = 240;
  r.td_mean = 240;
  r.t_intrvl = 2640;
  r.kd = 200;
  r.kr = 0;
  r.wt1 = 72;
  r.wt2 = 70;
  r.wt3 = 72;
  r.bun1 = 0.80f;
  r.bun2 = 0.30f;
  r.bun3 = 0.75f;
  r.v_est = 42000;
  r.tac_trgt = 0;
  return r;
}

// The worked example's samples in the given order: post-pre-post takes
// them after the previous dialysis (BUN 28 mg/dl, 70 kg), before and after
// this one.
inline PatientRecord sampledAs(PatientRecord r, SamplingOrder order) {
  if (order == SamplingOrder::kPostPrePost) {
    r.wt2 = 70, r.wt3 = 72, r.wt1 = 70;
    r.bun2 = 0.30f, r.bun3 = 0.75f, r.bun1 = 0.28f;
  }
  return r;
}

// The worked example as data entry takes it when it is typed in: DOE, JOHN
// of unit 123 on 01/15/24, dialyzer TESTDLZ, QB 300, QD 500; not calculated.
inline PatientRecord typedExample(SamplingOrder order = SamplingOrder::kPrePostPre) {
  PatientRecord r = sampledAs(workedExample(), order);
  r.name = "DOE, JOHN";
  r.unitno = "123";
  r.date = "01/15/24";
  r.dialyzer = "TESTDLZ";
  r.qb = 300;
  r.qd = 500;
  return r;
}

// The keys that type the worked example into data entry over the defaults
// of a new study (key notation of key_script.h): name, unit, date, the
// dialyzer not listed (0) named TESTDLZ with KD 200, the times and flows as
// they are, then the samples in the given order.
inline std::string typedExampleKeys(SamplingOrder order = SamplingOrder::kPrePostPre) {
  std::string keys = "DOE, JOHN<ret>123<ret>01/15/24<ret><ret>0<ret>TESTDLZ<ret>200<ret>";
  keys += "<ret><ret><ret><ret><ret><ret><ret><ret>";
  keys += order == SamplingOrder::kPrePostPre ? "80<ret>30<ret>75<ret>72<ret>70<ret><ret><ret>"
                                              : "30<ret>75<ret>28<ret>70<ret>72<ret>70<ret><ret>";
  return keys;
}

// The model parameters of the installed KELVIDA.DTA.
inline ModelParameters installedLine() { return ModelParameters{0.40f, 0.10f}; }

// The study with the model's results, as data entry calculates it with the
// installed parameters.
inline PatientRecord calculated(PatientRecord r, const SamplingFormat& format = prePostPre()) {
  NullModelUi ui;
  calculatePatient(r, format, installedLine(), ui);
  return r;
}

// The study named, in unit U1, dated 01/15/24, on dialyzer NONE.
inline PatientRecord labelled(PatientRecord r, const std::string& name) {
  r.name = name;
  r.unitno = "U1";
  r.date = "01/15/24";
  r.dialyzer = "NONE";
  return r;
}

// The worked example as stored after data entry: labelled, QB 300, QD 500,
// calculated.
inline PatientRecord calculatedExample(const std::string& name,
                                       const SamplingFormat& format = prePostPre()) {
  PatientRecord r = labelled(sampledAs(workedExample(), format.order), name);
  r.qb = 300;
  r.qd = 500;
  return calculated(r, format);
}

// The 128 bytes of the record as a patient file holds them.
inline std::string recordBytes(const PatientRecord& r) {
  const RecordBytes b = packRecord(r);
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// A patient file of the records, in order.
inline std::string patientFileOf(const std::vector<PatientRecord>& records) {
  std::string out;
  for (const PatientRecord& r : records) out += recordBytes(r);
  return out;
}

}  // namespace kv::test
