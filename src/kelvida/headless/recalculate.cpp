/*
 * Runs the model over a patient file held in memory and writes the result back in one step. Each
 * study is unpacked from the image, calculated, packed back over its own bytes and turned into one
 * line of text. An untouched copy of the image is compared with the new one afterwards to find
 * what the journal has to record. The record file stays open from before the first read until
 * after the write. Report lines are collected on the way and printed only once the writing has
 * succeeded.
 */
#include "kelvida/headless/recalculate.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

#include "base/failure.h"
#include "base/text_helpers.h"
#include "config/config_file.h"
#include "kelvida/headless/patient_file_argument.h"
#include "model/adequacy.h"
#include "model/dose.h"
#include "model/kinetic_model.h"
#include "model/model_ui.h"
#include "model/pcr.h"
#include "model/target_flag.h"
#include "platform/dosfs.h"
#include "platform/journal.h"
#include "platform/options.h"
#include "records/patient_record.h"
#include "records/record_journal.h"
#include "text/numtext.h"

namespace kv {

const char* const kRecalculateUsage =
    "       kelvida --recalculate FILE [--derive-targets] [--dry-run] [--drive X=PATH]...\n"
    "         recalculates studies 1 to 150 of the patient file FILE with the model\n"
    "         line of KELVIDA.DTA, one line per study. FILE is NAME, NAME.BAB or\n"
    "         NAME.ABA in the data directory of KELVIDA.DTA (NAME alone: .BAB, else\n"
    "         .ABA), a name such as C:\\DATA\\NAME.BAB, or a host path holding a \"/\".\n"
    "         Stored targets are kept: only --derive-targets derives them anew from\n"
    "         the PCR, so a changed model line alone does not move them.\n"
    "         --dry-run calculates and prints, writes nothing. A study that fails\n"
    "         keeps its record as it was.\n"
    "         Exit status: 0 all studies calculated, 1 some failed (the others\n"
    "         written), 2 the file could not be read or written, or a wrong\n"
    "         command line.\n";

// Appends rather than assigns, so a calculation that adjusts its target more than once shows each
// step in the study's line.
void HeadlessUi::adjustmentNotice(float old_mgdl, float new_mgdl) {
  note += " (target " + picture("###", old_mgdl) + " re-adjusted to " + picture("###", new_mgdl) +
          " mg/dl)";
}

std::string studyHead(int n, const PatientRecord& r) {
  // Cut and padded as stored, one byte a character, then in the locale's.
  return picture("###", n) + " " +
         inLocaleCharacters(
             textPicture("\\               \\", std::string(withoutTrailingBlanks(r.name))));
}

namespace {

// Today's adequacy indices, at the end of the line where scripts find them,
// each below its minimum marked '*'.
std::string indicesText(const PatientRecord& r, const Dose& d) {
  // Only spKt/V and URR are tested against a minimum here, which depends on r.n_wk; the other
  // three are printed without a mark.
  const AdequacyIndices& a = d.indices;
  return "  Kt/V " + indexText(a.model_ktv, 2) + "  spKt/V " +
         markedIndexText(a.sp_ktv, 2, spKtVBelowMinimum(a.sp_ktv, r.n_wk)) + "  eKt/V " +
         indexText(a.e_ktv, 2) + "  stdKt/V " + indexText(a.std_ktv, 2) + "  URR " +
         markedIndexText(a.urr, 1, urrBelowMinimum(a.urr, r.n_wk)) + " %";
}

// An empty `targets` means that no time was found for this dose. A dose of 1.4 with a time of 240
// reads "1.4: 240 min" once doseText has put the dose in front.
std::string doseTimeText(const DoseTime& t) {
  return t.targets ? picture("####", t.targets->t_trgt) + " min" : " -- NOT REACHABLE";
}

// The dose of the ideal time and the times for the schedule's minimum and
// target dose, before today's indices.
std::string doseText(const PatientRecord& r, const StudyDose& d) {
  const Dose& p = d.predicted;
  std::string text =
      "  at T-trgt: spKt/V " +
      markedIndexText(p.indices.sp_ktv, 2, spKtVBelowMinimum(p.indices.sp_ktv, r.n_wk)) +
      "  stdKt/V with KR " +
      markedIndexText(p.std_ktv_with_kr, 2, stdKtVWithKrBelowMinimum(p.std_ktv_with_kr, r.n_wk)) +
      "  URR " + markedIndexText(p.indices.urr, 1, urrBelowMinimum(p.indices.urr, r.n_wk)) + " %";
  const DoseTimes& t = d.times;
  const int decimals = 1;
  text += std::string("  ") + doseIndexName(t.index) + " " +
          indexText(t.for_minimum.dose, decimals) + ":" + doseTimeText(t.for_minimum) + ", " +
          indexText(t.for_target.dose, decimals) + ":" + doseTimeText(t.for_target);
  const std::optional<double>& today_kr = d.measured.std_ktv_with_kr;
  text += "  today stdKt/V with KR " +
          markedIndexText(today_kr, 2, stdKtVWithKrBelowMinimum(today_kr, r.n_wk));
  return text;
}

}  // namespace

// Expects a record that calculatePatient has already filled. It can raise a Failure itself, since
// normalisedPCR refuses a V of 0. The stored values are scaled for display: a vd of 35000 prints
// as 35.00 l, and a tac of 0.5 as 50.0.
std::string resultLine(int n, const PatientRecord& r, const std::string& note,
                       SamplingOrder order) {
  std::string line = studyHead(n, r);
  line += "  VD " + picture("##.##", r.vd / 1000) + " l";
  line += "  G " + picture("##.##", r.g) + " mg/min";
  line += "  PCR " + picture("#.##", normalisedPCR(r.g, r.vd));
  line += "  TAC " + picture("###.#", r.tac * 100);
  line += "  Pre-mean " + picture("###.#", r.pre_mean * 100);
  line += "  KD-est " + picture("####", r.kd_est);
  line += "  TAC-trgt " + picture("###.#", r.tac_trgt * 100);
  line += "  T-trgt " + picture("####", r.t_trgt);
  // The mark for a short session is kept for times above 0; a time of 0 or less gets no star, and
  // what a negative one means is told by the flag further on.
  if (shortSession(r.t_trgt, r.n_wk, r.kr) && r.t_trgt > 0) line += "*";
  // A midweek target below the time-averaged one describes no dialysis:
  // "--", and the line says why.
  const bool impossible = preTargetImpossible(r);
  // The dashes are padded to five characters, the width of "###.#", so the columns after them stay
  // aligned.
  line += "  Pre-trgt " + (impossible ? std::string("   --") : picture("###.#", r.pre_trgt * 100));
  const std::string_view flag = targetFlagMessage(targetFlag(r));
  if (!flag.empty()) line += "  " + std::string(flag);
  if (impossible) line += "  " + std::string(kPreTargetImpossible);
  const StudyDose dose = studyDose(r, order);
  return line + note + doseText(r, dose) + indicesText(r, dose.measured);
}

int recalculatePatientFile(FileSystem& fs, const RecalculateOptions& options, std::ostream& out,
                           std::ostream& err) {
  const std::optional<CommandConfig> config = readCommandConfig(fs, err);
  if (!config) return 2;
  const ModelParameters& line = config->line;

  std::optional<PatientFileArgument> argument =
      patientFileArgument(fs, options.file, config->data_directory, "recalculate", err);
  if (!argument) return 2;
  const NamedFile& named = argument->file;
  // For a host path this points to the file system owned by `named.host`, so `argument` has to
  // live as long as `files` is used.
  FileSystem* files = named.files;
  const std::string& name = named.name;
  const SamplingFormat format = argument->format;
  // A Failure from opening, reading, journalling or writing ends the whole command with status 2.
  // Failures of a single study are caught inside the loop and only counted.
  try {
    // The record file's lock refuses a file that an interactive KELVIDA holds
    // open, and keeps it from being opened while we work.
    RecordFile file = files->openRecords(name, false);
    const std::filesystem::path host_path = files->resolve(name);
    Journal journal = journalBeside(host_path, "kelvida", files->seam());
    // A dry run skips this, just as it skips the journal entries and the write below.
    if (!options.dry_run) journal.settleOpen();
    // Only what a patient file can hold is read; the rest of a longer file
    // is copied back as a stream when the file is written.
    const uint64_t size = file.byteCount();
    std::string image = file.readHead(size_t(kPatientLimit) * kRecordSize);
    // The loop overwrites `image` in place, so this copy is the only source of the old records for
    // the journal.
    const std::string before = image;
    const uint64_t whole = size / kRecordSize;
    // Clamped while still 64 bits wide, so that a huge file cannot overflow the int. One above the
    // limit is enough to tell that records are left over: with a limit of 150, a file of 200 gives
    // 151 here and a count of 150, and the report says "records 151 to 200".
    const int whole_records =
        whole > uint64_t(kPatientLimit) ? kPatientLimit + 1 : static_cast<int>(whole);
    const int count = std::min(whole_records, kPatientLimit);
    std::vector<std::string> lines;
    int failed = 0;
    for (int n = 1; n <= count; ++n) {
      // Studies count from 1, so study 1 starts at offset 0. The pointer goes into `image`, which
      // must not be resized inside the loop.
      uint8_t* bytes = reinterpret_cast<uint8_t*>(image.data()) + (n - 1) * kRecordSize;
      PatientRecord r = unpackRecord(bytes);
      // A target of 0 stands for none stored, which makes the calculation derive one from the PCR.
      if (options.derive_targets) r.tac_trgt = 0;
      // A fresh one for each study, or the target note of one patient would run on into the next
      // line.
      HeadlessUi ui;
      // A failed study keeps its stored record byte for byte: its old
      // results are all the user has of it.
      auto failure = [&](const std::string& why) {
        ++failed;
        lines.push_back(studyHead(n, r) + "  failure: " + printable(why) +
                        "; record kept as it was  " +
                        std::string(targetFlagMessage(TargetFlag::Refused)));
      };
      try {
        calculatePatient(r, format, line, ui);
        const RecordBytes packed = packRecord(r);
        // Only the fields change; the unused tail of the record stays as it was.
        std::memcpy(bytes, packed.data(), kRecordDataSize);
        lines.push_back(resultLine(n, r, ui.note, format.order));
      } catch (const CalculationFailure& e) {
        failure(e.what());
      } catch (const Failure& e) {  // a result the record cannot hold, a PCR of V = 0
        failure(e.what());
      }
    }
    // With no whole record in the file, or with every study failed, there is nothing to write and
    // the file is left alone.
    if (!options.dry_run && failed < count) {
      // One journal line for each study whose stored fields change.
      std::vector<JournalEntry> changes;
      const std::string shown = nameInJournal(named, host_path);
      for (int n = 1; n <= count; ++n) {
        RecordBytes was{}, now{};
        std::memcpy(was.data(), before.data() + (n - 1) * kRecordSize, kRecordSize);
        std::memcpy(now.data(), image.data() + (n - 1) * kRecordSize, kRecordSize);
        // A study whose recalculation gives the same bytes again compares equal and gets no entry.
        if (was != now)
          changes.push_back(recordChange(journal_action::kRecalculation, shown,
                                         host_path.filename().string(), n, was, now));
      }
      // The write is handed to the journal as a callback, so that the journal controls when it
      // runs in relation to the entries. `file` must still be open here, as the records beyond the
      // image are copied from it.
      journal.record(changes, [&] { files->writeAtomicKeepingTail(name, image, file); });
    }
    file.close();
    // Printed after the write and the close, so a file failure leaves only its line on `err` and
    // no results that were never stored.
    for (const auto& l : lines) out << l << "\n";
    if (whole_records > count)
      out << "records " << count + 1 << " to " << whole
          << " kept as they are: a patient file holds at most " << kPatientLimit << " studies\n";
    if (size % kRecordSize != 0)
      out << "a partial record of " << size % kRecordSize << " bytes at the end kept as it is\n";
    if (options.dry_run) out << "dry run: nothing written\n";
    // A dry run returns the same status for failed studies as a real run. Flagged studies count as
    // calculated.
    return failed > 0 ? 1 : 0;
  } catch (const Failure& f) {
    return commandFailure(err, patientFileFailure(f, name, options.file));
  }
}

int runRecalculateCommand(const CommandLine& line, const DriveMap& drives, std::ostream& out,
                          std::ostream& err) {
  RecalculateOptions options;
  options.file = line.value("--recalculate");
  options.derive_targets = line.has("--derive-targets");
  options.dry_run = line.has("--dry-run");
  if (options.file.empty()) return commandLineFailure(err, "--recalculate needs a patient file");
  FileSystem fs(drives);
  // The recalculation finishes before the output is checked, so a report that cannot be written
  // gives status 2 even though the patient file may already have been changed.
  return withOutputChecked(recalculatePatientFile(fs, options, out, err), out, err);
}

}  // namespace kv
