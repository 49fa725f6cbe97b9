#pragma once
// The view/change and prescription screens run on the scripted console
// against a small patient file of calculated studies, all selected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_file.h"
#include "kelvida/screens/patient_tables.h"
#include "kelvida/state/kelvida.h"
#include "model/kinetic_model.h"
#include "patient_files.h"
#include "support/test_env.h"
#include "support/worked_example.h"

namespace kv::test {

struct PatientFormEnv : ::testing::Test {
  TestEnv env;
  Kelvida k{env.con, env.fs};
  std::string file_name;

  void SetUp() override {
    std::string problem;
    k.setup.config = readConfiguration(env.fs, kMainDialyzerPlaces, &problem);
    k.setup.params = modelParameters(k.setup.config.parameters);
  }

  // The records as record 1, 2, ... of an open file, every one selected.
  void open(const std::vector<PatientRecord>& records,
            const SamplingFormat& format = prePostPre()) {
    k.session.format = format;
    file_name = "FORM" + format.extension;
    k.patients.close();
    k.patients.open(env.fs.openRecords(file_name, true), file_name, NameList{});
    for (size_t i = 0; i < records.size(); ++i)
      k.patients.write(static_cast<int>(i + 1), packRecord(records[i]), records[i].name);
    k.patients.selectAll();
  }

  std::string bytes() const { return env.dir.read(file_name); }
  PatientRecord stored(int n) const {
    const std::string b = bytes();
    return unpackRecord(reinterpret_cast<const uint8_t*>(b.data()) + (n - 1) * 128);
  }
  // Enter from field 1 down to field f.
  void toField(int f) {
    for (int i = 1; i < f; ++i) env.press("<ret>");
  }
  // The field's text erased and `text` typed.
  void retype(const std::string& text) { env.press("<C-y>").press(text); }
  // `length` characters of row r from column c.
  std::string at(int r, int c, int length) const { return env.row(r).substr(c - 1, length); }
  int fg(int r, int c) const { return env.con.screen().at(r, c).attr & 0x0F; }

  template <class Screen>
  void run(Screen screen) {
    runOp([&] { screen(k); });
  }
};

// A record as stored: texts padded to their widths.
inline PatientRecord padded(PatientRecord r) {
  r.name.resize(17, ' ');
  r.unitno.resize(8, ' ');
  r.date.resize(8, ' ');
  r.dialyzer.resize(8, ' ');
  return r;
}

}  // namespace kv::test
