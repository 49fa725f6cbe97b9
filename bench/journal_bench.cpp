// What the journal of changes adds to a write: a view/change write-back of
// one record with and without its line, and a save of 150 patients beside
// the journal's part of it alone (the file's bytes before read, the entry
// with its studies and digests built, the line written and synced). Run in
// a folder on the disk the unit uses (TMPDIR), where a sync costs what it
// costs there.
#include <benchmark/benchmark.h>

#include <string>

#include "kelvida/screens/save_file.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/journal_writes.h"
#include "kelvida/state/kelvida.h"
#include "records/patient_file.h"
#include "support/test_env.h"
#include "support/worked_example.h"

namespace {

using namespace kv;

// BENCH.BAB open with `count` studies, all selected.
struct Bench {
  test::TestEnv env{false};
  Kelvida k{env.con, env.fs};

  explicit Bench(int count) {
    k.patients.open(env.fs.openRecords("BENCH.BAB", true), "BENCH.BAB", NameList{});
    for (int i = 1; i <= count; ++i) {
      PatientRecord r = test::workedExample();
      r.name = "PATIENT " + std::to_string(i);
      r.unitno = std::to_string(1000 + i);
      r.date = "01/02/27";
      k.patients.write(i, packRecord(r), r.name);
    }
    k.patients.selectAll();
  }
  // Record 1 with BUN-1 moved by `step`, so every write changes a field.
  RecordBytes changed(int step) const {
    PatientRecord r = test::workedExample();
    r.name = "PATIENT 1";
    r.bun1 += 0.001f * float(step % 7 + 1);
    return packRecord(r);
  }
};

void BM_WriteBackWithoutJournal(benchmark::State& state) {
  Bench b(2);
  int step = 0;
  for (auto _ : state) b.k.patients.write(1, b.changed(++step), "PATIENT 1");
}
BENCHMARK(BM_WriteBackWithoutJournal)->Unit(benchmark::kMicrosecond);

void BM_WriteBackWithItsJournalLine(benchmark::State& state) {
  Bench b(2);
  int step = 0;
  for (auto _ : state)
    journaledRecordWrite(b.k.patients, b.k.fs, b.k.setup.dataDirectory(),
                         journal_action::kViewChange, 1, b.changed(++step), "PATIENT 1");
}
BENCHMARK(BM_WriteBackWithItsJournalLine)->Unit(benchmark::kMicrosecond);

// The whole save of 150 patients over another file, from the keys to the
// menu: TEMP written record by record, the line, the rename.
void BM_SaveOf150Patients(benchmark::State& state) {
  Bench b(150);
  b.env.dir.write("NEW.BAB", std::string(128, 'x'));
  for (auto _ : state) {
    b.env.term.type("NEW\r").key('O').key('Y');
    try {
      saveSelectedPatients(b.k);
    } catch (const ToMenu&) {}
  }
}
BENCHMARK(BM_SaveOf150Patients)->Unit(benchmark::kMillisecond);

// The journal's part of that save alone: as the save makes it, with a
// change that does nothing.
void BM_JournalLineOfASaveOf150(benchmark::State& state) {
  Bench b(150);
  const std::string image = b.env.fs.readAll("BENCH.BAB");
  b.env.dir.write("NEW.BAB", image);
  for (auto _ : state)
    journaledFileChange(b.k.fs, b.k.setup.dataDirectory(), journal_action::kSaveOver, "NEW.BAB",
                        image, [] {});
}
BENCHMARK(BM_JournalLineOfASaveOf150)->Unit(benchmark::kMillisecond);

}  // namespace
