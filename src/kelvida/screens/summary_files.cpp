#include "kelvida/screens/summary_files.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/guarded.h"
#include "base/places.h"
#include "kelvida/reports/summary_file_printout.h"
#include "kelvida/screens/file_prompt.h"
#include "kelvida/screens/open_file_write.h"
#include "kelvida/screens/printing.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/journal_writes.h"
#include "kelvida/state/kelvida.h"
#include "model/pcr.h"
#include "model/target_flag.h"
#include "print/page_writer.h"
#include "records/packed_single.h"
#include "records/record_fields.h"

namespace kv {

namespace {

constexpr int kSummaryNameOffset = 64;  // the name typed starts at column 65
constexpr int kSummaryNameKind = 2;     // a short field of at most 8 characters
constexpr int kVolumePercentage = 11;   // quantity 12, counted from 0

std::string rawField(const RecordBytes& bytes, const RecordField& field) {
  return std::string(reinterpret_cast<const char*>(bytes.data()) + field.offset, field.width);
}
std::string unitOf(const RecordBytes& b) { return rawField(b, recordField("Unitno")); }
std::string dateOf(const RecordBytes& b) { return rawField(b, recordField("Date")); }

enum class NameAnswer { Name, ReportsMenu, MainMenu };
struct SummaryName {
  NameAnswer answer = NameAnswer::ReportsMenu;
  std::string name;  // with ".SUM"
};

// The summary-file name prompt: the listing, the name typed and, for a new
// file, the overwrite question; for an old one, that it exists.
SummaryName askSummaryName(Kelvida& k, bool new_file) {
  Console& con = k.io.con;
  const std::string word = new_file ? "NEW" : "ABOVE";
  for (;;) {
    con.printLine("CURRENT SUMMARY FILES:");
    con.newline();
    std::vector<std::string> names;
    guarded(k, [&] { names = k.fs.list(k.setup.dataDirectory() + "*.SUM"); });
    if (names.empty() && !new_file) {
      con.newline();
      con.print("THIS DISK:\\directory HAS NO SUMMARY FILES");
      k.io.kb.readKey();
      return {};
    }
    printListing(k.io.con, names);
    con.newline();
    con.newline();
    con.print("ENTER " + word + " SUMMARY FILE (NO EXTENSION), 'RETURN' FOR MAIN MENU: ");
    const std::string typed = k.io.kb.editField(kSummaryNameKind, kSummaryNameOffset, "", "").text;
    con.newline();
    if (typed.empty()) return {};
    // Only a plain base name: a drive, a directory or an extension typed
    // here would send the file somewhere else.
    if (typed.find('.') != std::string::npos || !isValidDosComponent(typed)) {
      mainErrorHandler(k.errors,
                       Failure(kBadFileName, place::kPromptFileName, "bad file name " + typed));
      throw ToMenu{};
    }
    const std::string name = typed + ".SUM";
    bool exists = false;
    guarded(k, [&] { exists = k.fs.exists(k.setup.dataDirectory() + name); });
    if (!new_file) {
      if (exists) return {NameAnswer::Name, name};
      con.newline();
      con.printLine("SUMMARY FILE " + name + " NOT FOUND");
      con.print("PRESS 'RETURN'");
      k.io.kb.readKey();
      return {NameAnswer::MainMenu, {}};
    }
    if (!exists) return {NameAnswer::Name, name};
    con.newline();
    con.newline();
    con.print("FILE EXISTS; type 'O' to overwrite, 'RETURN' for new file name");
    const int key = k.io.kb.readKey();
    con.newline();
    // The old file stays until the new one replaces it whole.
    if (key == 'O') return {NameAnswer::Name, name};
  }
}

AfterReport afterName(const SummaryName& n) {
  return n.answer == NameAnswer::MainMenu ? AfterReport::MainMenu : AfterReport::ReportsMenu;
}

void printSummary(Kelvida& k, const std::string& name, const std::vector<RecordBytes>& records) {
  Console& con = k.io.con;
  con.cls();
  con.locate(kNoticeRow, 10);
  con.print("PRINTING HARDCOPY OF SUMMARY FILE " + k.setup.dataDirectory() + name);
  PrintJob job = startPrintJob(k.print, "SUMMARY", "summary file", name);
  PageWriter out(job);
  const std::string date = k.session.system_date();
  guarded(k, [&] { printSummaryFile(out, records, date); });
  guarded(k, [&] { job.finish(); });
}

// Appends a study at n x 128, n the whole records the file holds: a torn
// tail a failed append left is cut first, and a failed append is cut back,
// so a half-written record never counts as a study.
void appendStudy(RecordFile& file, const RecordBytes& study) {
  const int n = file.recordCount();
  file.resize(n);
  try {
    file.write(n + 1, study);
  } catch (const Failure&) {
    try {
      file.resize(n);
    } catch (const Failure&) {
      // the record count still ignores a short tail
    }
    throw;
  }
}

// One selected patient: its individual file brought up to date and its
// mean and SD records, or nothing when the patient is skipped.
struct PatientSummary {
  std::optional<RecordBytes> mean, sd;
};

PatientSummary summarisePatient(Kelvida& k, int record, int m, bool adding, bool replace_volume) {
  Console& con = k.io.con;
  RecordBytes study{};
  guarded(k, [&] { k.patients.file().read(record, study); });
  const PatientRecord s = unpackRecord(study.data());
  con.print(s.name);
  con.present();  // the patient's name while its file is worked on
  // Bytes 119-127 of an appended study carry nothing: zeros.
  RecordBytes copy{};
  std::memcpy(copy.data(), study.data(), kRecordDataSize);

  const std::string file_name =
      k.setup.dataDirectory() + individualFileName(s.name, k.session.format);
  RecordFile file;
  if (!adding) {
    bool exists = false;
    guarded(k, [&] { exists = k.fs.exists(file_name); });
    if (exists) guarded(k, [&] { file = k.fs.openOwnRecords(file_name, false); });
  } else {
    guarded(k, [&] { file = k.fs.openOwnRecords(file_name, true); });
  }
  int n = 0;
  if (file.isOpen()) guarded(k, [&] { n = file.recordCount(); });

  int first = 1;
  if (n == 0 && file.isOpen()) {
    // Bytes short of one record are no study, but they are not nothing:
    // the file stays as it is, for whoever can tell what it is.
    std::string held;
    guarded(k, [&] { held = k.fs.readAll(file_name); });
    if (!held.empty()) {
      file.close();
      con.printLine(" no whole record, file left as it is");
      return {};
    }
  }
  if (n == 0) {
    if (!adding) {
      // An individual file without studies holds nothing: it goes.
      if (file.isOpen()) {
        file.close();
        guarded(k, [&] { k.fs.remove(file_name); });
      }
      con.printLine(" no file");
      return {};
    }
    con.printLine(" new file");
    guarded(k, [&] {
      journaledAppend(k.fs, k.setup.dataDirectory(), journal_action::kSummaryUpdate, file,
                      file_name, copy, [&] { appendStudy(file, copy); });
    });
  } else {
    first = m > n ? 1 : n - m + 2;
    RecordBytes at_first{};
    guarded(k, [&] { file.read(first, at_first); });
    if (unitOf(at_first) != unitOf(study)) {
      con.printLine(" mismatched");
      return {};
    }
    if (!adding) {
      if (first > 1) --first;
      con.newline();
    } else {
      bool already = false;
      for (int i = first; i <= n && !already; ++i) {
        RecordBytes other{};
        guarded(k, [&] { file.read(i, other); });
        already = dateOf(other) == dateOf(study);
      }
      if (already) {
        con.printLine(" no new update");
        if (first > 1) --first;
      } else {
        con.printLine(" writing update");
        guarded(k, [&] {
          journaledAppend(k.fs, k.setup.dataDirectory(), journal_action::kSummaryUpdate, file,
                          file_name, copy, [&] { appendStudy(file, copy); });
        });
      }
    }
  }

  int last = 0;
  guarded(k, [&] { last = file.recordCount(); });
  SummarySums sums;
  SummaryHeader header{rawField(study, recordField("Name")), unitOf(study), {}, {}};
  for (int i = first; i <= last; ++i) {
    RecordBytes bytes{};
    guarded(k, [&] { file.read(i, bytes); });
    const PatientRecord summed = unpackRecord(bytes.data());
    // A study the model refused has no results to average; one whose targets
    // are flagged gives every quantity but its targets.
    if (hasNoResults(summed)) continue;
    if (sums.count == 0) header.first_date = dateOf(bytes);
    header.last_date = dateOf(bytes);
    sums.add(studyQuantities(summed),
             targetFlag(summed) == TargetFlag::None && !preTargetImpossible(summed));
  }
  file.close();
  if (sums.count == 0) {
    con.printLine(std::string(17, ' ') + " not calculated");
    return {};
  }

  if (replace_volume && !hasNoResults(s)) {
    // The patient's mean volume percentage on this study's weight; nothing
    // else of the study is recomputed, and no other byte of it changes.
    const float v_est = s.wt2 * (sums.sum[kVolumePercentage] / float(sums.count)) * 10.0f;
    RecordBytes changed = study;
    const PackedSingle packed = packSingle(v_est);
    std::memcpy(changed.data() + recordField("V-est").offset, packed.data(), packed.size());
    int at = record;
    const std::string name = k.patients.nameOf(record);
    writeIntoOpenFile(k, at, changed, [&](int n) {
      journaledRecordWrite(k.patients, k.fs, k.setup.dataDirectory(),
                           journal_action::kVolumeReplacement, n, changed, name);
    });
  }
  // Studies near the top of the single range sum past it: the error line
  // names this step, and no summary file is written.
  return atPlace(place::kSummaryValue, [&] {
    return PatientSummary{meanRecord(header, sums), sdRecord(sums)};
  });
}

// Failure 70 when the summary file, the open file (when volumes are
// replaced) or an individual file of a selected patient (when they are
// updated) is write-protected; kNotPlainFile when a link, FIFO or device
// stands at the name of an individual file.
void checkTargets(const FileSystem& fs, const PatientFile& patients,
                  const std::string& data_directory, const SamplingFormat& format,
                  const std::string& summary_file, bool adding, bool replace_volume) {
  fs.checkReplaceable(summary_file);
  if (replace_volume) fs.checkReplaceable(patients.file().dosName());
  for (int place = 1; place <= patients.selectionCount(); ++place) {
    const std::string& name = patients.nameOf(patients.selected(place));
    const std::string file = data_directory + individualFileName(name, format);
    fs.checkOwnName(file);
    if (adding) fs.checkReplaceable(file);
  }
}

}  // namespace

SummaryValues studyQuantities(const PatientRecord& r) {
  const float pcr = pcrOrZero(r.g, r.vd);
  const float volume_percentage = r.wt2 != 0.0f ? r.vd / (r.wt2 * 10.0f) : 0.0f;
  return {float(r.n_wk),
          r.wt2,
          r.wt3 - r.wt2,
          float(r.td_mean) / 60.0f,
          float(r.t_intrvl) / 60.0f,
          float(r.qb),
          float(r.kd),
          r.kr,
          r.tac * 100.0f,
          r.pre_mean * 100.0f,
          pcr,
          volume_percentage,
          r.tac_trgt * 100.0f,
          r.pre_trgt * 100.0f,
          float(r.t_trgt) / 60.0f};
}

AfterReport prepareSummary(Kelvida& k) {
  Console& con = k.io.con;
  con.color(kNormal);
  con.cls();
  con.printLine("CREATE/UPDATE INDIVIDUAL PATIENT FILES & CREATE A NEW SUMMARY FILE");
  con.print("                  FROM FILE ");
  con.color(kInverse);
  con.print(k.setup.block.entered_file_name);
  con.color(kNormal);
  con.newline();
  con.newline();

  int m = 0;
  while (m < 2) {
    con.newline();
    con.print("ENTER MAXIMUM NUMBER OF RECORDS TO BE SUMMED FOR EACH PATIENT (2-9):  ");
    const int key = k.io.kb.askYesNo();
    con.newline();  // AskYesNo ends its own line: an empty line follows
    m = key >= '0' && key <= '9' ? key - '0' : 0;
    if (m < 2) con.printLine("\a");
  }

  const SummaryName summary = askSummaryName(k, true);
  if (summary.answer != NameAnswer::Name) return afterName(summary);

  con.newline();
  con.print("UPDATE EACH PATIENT FILE? (Y/N) N");
  const bool adding = k.io.kb.askYesNo() == 'Y';
  con.newline();
  con.print("REPLACE ESTIMATED VD WITH AVERAGE OF VD'S? (Y/N) N");
  const bool replace_volume = k.io.kb.askYesNo() == 'Y';
  con.newline();

  // Every file the run will write is checked before the first write, so a
  // protected one stops it before any patient is handled.
  const std::string file_name = k.setup.dataDirectory() + summary.name;
  guarded(k, [&] {
    checkTargets(k.fs, k.patients, k.setup.dataDirectory(), k.session.format, file_name, adding,
                 replace_volume);
  });

  std::vector<RecordBytes> records;
  for (int place = 1; place <= k.patients.selectionCount(); ++place) {
    const PatientSummary p =
        summarisePatient(k, k.patients.selected(place), m, adding, replace_volume);
    con.present();  // the patient's line, whole
    if (!p.mean) continue;
    records.push_back(*p.mean);
    records.push_back(*p.sd);
  }
  // The new summary replaces an old one of the name whole, or not at all.
  std::string bytes;
  for (const RecordBytes& r : records)
    bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
  guarded(k, [&] { k.fs.writeAtomic(file_name, bytes); });

  con.newline();
  con.print("WOULD YOU LIKE A HARDCOPY OF THE SUMMARY FILE? (Y/N) N");
  if (k.io.kb.askYesNo() == 'Y') {
    if (records.empty()) {
      con.newline();
      con.print("SUMMARY FILE IS EMPTY; PRESS 'RETURN'");
      k.io.kb.readKey();
      guarded(k, [&] { k.fs.remove(file_name); });
    } else {
      printSummary(k, summary.name, records);
    }
  }
  return AfterReport::ReportsMenu;
}

AfterReport printOldSummary(Kelvida& k) {
  Console& con = k.io.con;
  for (;;) {
    con.color(kNormal);
    con.cls();
    con.printLine("HARDCOPY PREVIOUSLY ESTABLISHED SUMMARY FILE");
    con.newline();
    const SummaryName summary = askSummaryName(k, false);
    if (summary.answer != NameAnswer::Name) return afterName(summary);
    const std::string file_name = k.setup.dataDirectory() + summary.name;
    std::string bytes;
    guarded(k, [&] { bytes = k.fs.readAll(file_name); });
    const std::vector<RecordBytes> records = summaryRecords(bytes);
    if (!records.empty()) {
      printSummary(k, summary.name, records);
      return AfterReport::ReportsMenu;
    }
    if (!bytes.empty()) {
      // Bytes short of one record are no summary, but they are not nothing:
      // the file stays for whoever can tell what it is.
      con.newline();
      con.print(" FILE " + summary.name + " HOLDS NO WHOLE RECORD, LEFT AS IT IS; PRESS 'RETURN'");
      k.io.kb.readKey();
      return AfterReport::ReportsMenu;
    }
    con.newline();
    con.print(" FILE " + summary.name + " IS EMPTY, I AM DELETING IT");
    guarded(k, [&] { k.fs.remove(file_name); });
  }
}

}  // namespace kv
